/*
 * Opens a recording and decodes the pictures wanted for a set of preview or job slots. Open reads
 * the header and the first frames on the calling thread, sets up the decoder and then starts two
 * threads: the reader queues encoded frames in m_list, and the decoder takes them through the read
 * callback and hands back pictures. A seek or job writes the wanted times into the slots, restarts
 * the reading and blocks until m_slotsDone is set. Where locks nest, the file lock comes before
 * the slot lock, and the slot lock before the list lock.
 */
#include "Clarifex/core/DecodingPipeline.h"

#include "Clarifex/core/HeaderBlock.h"
#include "Clarifex/core/Messages.h"
#include "Clarifex/core/MonitorTrace.h"
#include "Clarifex/core/StreamStart.h"
#include "Outside/ComDecoders/DecoderClassIds.h"
#include "Platform/Prompter.h"
#include "Platform/ThreadStart.h"
#include "Platform/Volumes.h"
#include "Viewer/common/Encryption.h"
#include "Viewer/playback/QsfFormat.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qarn::clarifex {

namespace {

using decoders::kFieldH263Class;
using decoders::kMotionJpegClass;
using decoders::kMpeg4Class;

constexpr std::uint32_t kSmallestRecording = 1000; // bytes; a file this small holds no pictures
constexpr std::uint32_t kFirstFrameProbe = 100000;
constexpr std::uint32_t kSmallestFirstFrame = 128;
constexpr std::size_t kDroppedPayload = 288;
// Bounds the frame size a first fragment may announce, before memory is taken for it: 16,777,216
// bytes.
constexpr std::uint32_t kLargestFrame = 16u << 20;
// Stands for "no picture stored yet" in m_lastStoredTime, so the first picture after a restart is
// not taken for a repeat.
constexpr std::uint32_t kNoTime = 0xFFFFFFFFu;
// The payload key comes from the typed password, or the recording is
// guarded by a password the player asks for: either way it is asked.
constexpr std::uint8_t kPasswordProtected = qsf::kProtectKeyFromPassword | qsf::kProtectPassword;
constexpr std::int32_t kMjpegProbeBytes = 2000;

com::Guid ToGuid(const qsf::Guid& bytes)
{
    return com::Guid::FromBytes(bytes.data());
}

qsf::Guid ToBytes(const com::Guid& guid)
{
    return guid.ToBytes();
}

// Strips blanks and tabs at both ends; text of nothing else gives an empty string. For "  a b "
// the first kept position is 2 and the last 4, so 3 characters remain.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The H.264 classes call the picture callback with the frame's time.
decoders::PictureCallback PictureCallbackFor(bool h264, decoders::PictureCallback plain,
                                             decoders::PictureCallbackWithTime timed)
{
    // The decoder interface has one callback type, so the timed function travels under the plain
    // type. It must be called with the timed argument list, which is why h264 has to match the
    // interface that was created.
    return h264 ? reinterpret_cast<decoders::PictureCallback>(reinterpret_cast<void (*)()>(timed)) : plain;
}

// The result code is not looked at: an empty pointer is the sign that the decoder is missing or
// lacks the interface, and callers test for it.
template <typename Interface>
com::ComPtr<Interface> Query(decoders::IDecoder* decoder, const com::Guid& iid)
{
    com::ComPtr<Interface> out;
    if (decoder)
        decoder->QueryInterface(iid, out.Out());
    return out;
}

void KeepProperty(const QsfFileProperty& property, RecordingProperty& out)
{
    out.year = property.year;
    out.month = property.month;
    out.day = property.day;
    out.channel = property.channel;
    // The title is copied by its length, so it needs no ending zero; a null text gives an empty
    // title.
    out.title = property.text1.text ? std::string(property.text1.text, property.text1.length) : std::string();
}

} // namespace

// The decoder binding and the parser are built from m_services, not from the moved argument, so
// m_services has to be declared ahead of them in the class.
DecodingPipeline::DecodingPipeline(PipelineServices services)
    : m_services(std::move(services)), m_decoder(m_services.activator, m_services.messages),
      m_parser(QsfDialect::Enhance, m_services.fixedKey), m_previews(kPreviewSlots), m_jobs(kJobSlots)
{
}

// Both threads work on the members through this, so they are joined before the members are
// destroyed.
DecodingPipeline::~DecodingPipeline()
{
    Close();
}

// Returns true also for a recording without a decoder, which then has a size and a time range but
// no pictures. Each failure after the file was added leaves m_files empty, so a later Close has
// nothing to do.
bool DecodingPipeline::Open(const std::string& rawPath)
{
    Close();
    m_firstFrameChecked = false;
    m_wrongPasswords = 0;
    m_passwordCancelled = false;
    m_property = RecordingProperty{};
    const std::string path = Trimmed(rawPath);
    const auto host = platform::Volumes::Instance().ResolvePath(path);
    std::error_code error;
    const auto size = host ? std::filesystem::file_size(*host, error) : 0;
    if (!host || error)
        return false;
    // The limit itself is refused: 1000 bytes fail, 1001 pass.
    if (size <= kSmallestRecording) {
        m_services.messages.PostSkinMessage("WrongFileString");
        return false;
    }
    m_files = std::make_unique<CRecordingFileManager>(
        RecordingServices{m_services.fixedKey, m_services.progress, &m_services.trace});
    if (!m_files->AddFile(path)) {
        m_services.messages.PostSkinMessage("CannotfindString");
        m_files.reset();
        return false;
    }
    CRecordingFile& file = *m_files->Current();
    const DecoderChoice choice = ChooseDecoderClass(ToGuid(file.Video().guid), m_services.vendor());
    if (choice.writeBack)
        file.SetVideoClass(ToBytes(*choice.writeBack));
    m_h264 = choice.h264;
    // A negative result ends the opening. The value 1, no server known for the class, passes and
    // leaves the pipeline without a decoder.
    if (m_decoder.Create(choice) < 0) {
        m_services.messages.PostSkinMessage("DecoderComFail");
        m_files.reset();
        return false;
    }

    PrepareReading();
    const bool header = ReadRecordingHeader();
    // After a wrong password the reading is suspended: the loop below ends at its first ReaderLoop
    // call, and the header test after it fails the opening.
    if (!header && !m_readingSuspended) {
        FailOpen();
        return false;
    }
    m_configSent = false;
    m_readerGo.Set();
    // Reads on the calling thread, because InitDecoder needs a first frame before the threads may
    // start. ReaderLoop also returns 1 for packets it skips, so the list's count decides; a short
    // recording ends the loop through its 0.
    while (m_list.Count() < kPreviewSlots && !m_stop && ReaderLoop()) {
    }
    m_readingSuspended = false;
    if (!header || m_stop || (HasDecoder() && !InitDecoder())) {
        FailOpen();
        return false;
    }
    if (!HasDecoder()) {
        m_width = m_video.width;
        m_height = m_video.height;
    }
    AllocateSlots();

    const CRecordingFile& current = *m_files->Current();
    // Index times count from the start of their file: a start time of 5000 and a first entry of 40
    // give 5040.
    m_firstTime = m_files->GetFileStartTime(0) + (current.Index().empty() ? 0 : current.Index().front().time);
    // Keeps the range from running backwards, which std::clamp in FillPreviewTable requires.
    m_lastTime = std::max(m_files->GetEndTime(), m_firstTime);
    m_open = true;
    if (!HasDecoder())
        return true; // opens without pictures
    // Drops the frames read for InitDecoder and seeks back to the beginning, so the threads start
    // with the frame the first slot wants.
    FillPreviewTable(m_firstTime);
    m_readerAtEnd = false;
    m_readerGo.Set();
    m_dataReady.Set();
    // The configuration bytes may have gone out with a frame that was just dropped, so they have
    // to be put before a new head frame.
    m_configSent = false;
    StartThreads();
    WaitForSlots();
    // The reader may have refused the recording while the first previews were being filled; m_stop
    // then holds, and Close does the cleaning up.
    return !m_stop;
}

// Puts the files at the start of the first one and resets the events, so that a signal left from
// an earlier recording cannot let a reader or picture callback through.
void DecodingPipeline::PrepareReading()
{
    std::lock_guard lock(m_fileLock);
    m_files->SelectFile(0);
    m_files->SelectFileByTime(m_files->GetFileStartTime(0));
    m_files->SeekToTime(m_files->GetFileStartTime(0));
    m_pictureGate.ResetEvent();
    m_readerGo.ResetEvent();
    m_dataReady.ResetEvent();
    m_currentTime = 0;
}

// Parses the header from the start of the current file and puts the read position back. It
// succeeds when a video property was found and no password check refused the recording.
bool DecodingPipeline::ReadRecordingHeader()
{
    std::vector<std::uint8_t> block;
    {
        std::lock_guard lock(m_fileLock);
        const std::uint32_t position = m_files->GetPosition();
        m_files->Rewind();
        // Seeking to the end gives the length, which limits how much ReadHeaderBlock may take.
        const std::uint32_t length = m_files->Seek(0, 2);
        m_files->Seek(0, 0);
        block = ReadHeaderBlock(
            [this](std::uint8_t* out, std::size_t count) {
                return static_cast<std::size_t>(m_files->Read(out, static_cast<std::uint32_t>(count)));
            },
            length);
        m_files->Seek(static_cast<std::int32_t>(position), 0);
    }
    m_parser.Clear();
    m_parser.Reset(1);
    bool video = false;
    bool refused = false;
    ParseHeaderObjects(m_parser, block, [&](std::uint32_t kind) {
        if (kind == qsf::kTagFileProperty)
            KeepProperty(m_parser.FileProperty(), m_property);
        if (kind == qsf::kTagFileProperty && (m_parser.FileProperty().protection & kPasswordProtected)) {
            // Parsing goes on after result 2 alone; a cancelled or wrong password returns false
            // and stops it before the video property.
            refused = CheckFilePassword() != 2;
            return !refused;
        }
        if (kind == qsf::kTagVideoProperty) {
            m_video = VideoOf(m_parser.VideoProperty());
            // The class as the header states it. The file's own copy may have been changed by the
            // write-back in Open, so the MPEG-4 tests further down use this one.
            m_parsedClass = m_parser.VideoProperty().guid;
            video = true;
            return false;
        }
        return true;
    });
    return video && !refused;
}

// Returns 2 when the reading may go on, 1 when the user cancelled and 0 for a wrong password. The
// digest of the typed text is compared with the stored one and, when they match, handed to the
// parser; a stored digest of 0 is not compared.
int DecodingPipeline::CheckFilePassword()
{
    const platform::PasswordEntry entry = m_services.prompter.AskPassword(1);
    if (!entry.ok) {
        m_passwordCancelled = true;
        return 1;
    }
    const std::uint32_t digest = CEncryption::Crc32(entry.video.data(), static_cast<int>(entry.video.size()));
    const std::uint32_t stored = m_parser.GetStoredDigest();
    if (stored != 0 && digest != stored) {
        ++m_wrongPasswords;
        m_services.messages.PostSkinMessage("WrongPasswordString");
        m_readingSuspended = true;
        return 0;
    }
    if (stored != 0)
        m_parser.SetPassword(digest);
    return 2;
}

// Runs inside Open before the threads start, so it uses the list without its lock. It hands the
// decoder its options, the first frame and the callbacks, and takes over the picture size the
// decoder reports.
bool DecodingPipeline::InitDecoder()
{
    decoders::IDecoder* decoder = m_decoder.Get();
    m_info = decoders::PictureInfoBlock{};
    m_settled = 0;
    const std::uint8_t* first = nullptr;
    const std::uint32_t length = m_list.PeekFrame(first, kFirstFrameProbe);
    // A first frame of 127 bytes fails, one of 128 passes; no message is posted here.
    if (length < kSmallestFirstFrame)
        return false;
    const com::Guid recordingClass = ToGuid(m_files->Current()->Video().guid);
    if (recordingClass == kMotionJpegClass) {
        auto probe = Query<decoders::IMjpegProbe>(decoder, decoders::IID_MjpegProbe);
        std::int32_t width = 0, height = 0;
        // A missing probe interface is reported but does not end the initialisation.
        if (!probe)
            m_services.messages.PostFixedMessage("Incorrect MJPEG codec");
        else
            probe->GetPictureSize(first, std::min<std::int32_t>(kMjpegProbeBytes, static_cast<std::int32_t>(length)),
                                  &width, &height);
    }
    if (recordingClass == kFieldH263Class)
        if (auto option = Query<decoders::IH263Option>(decoder, decoders::IID_H263Option))
            option->SetOption(1);
    if (!m_h264)
        if (auto kind = Query<decoders::ICodecKind>(decoder, decoders::IID_CodecKind))
            kind->SetCodecClass(recordingClass);
    // May stay empty. Whether it does decides who ends a fill at the end of the recording: Settle
    // without it, FinishAtEnd with it.
    m_drain = Query<decoders::IDecoderDrain>(decoder, decoders::IID_DecoderDrain);
    m_info.width = m_video.width;
    m_info.height = m_video.height;
    const std::int32_t fieldMode = m_video.fieldCoding == 2 ? 1 : 0;
    // The decoder is given the address of m_info, and AdoptPictureSize looks at it again with each
    // new picture, so it has to stay in place as long as the decoder lives.
    const com::HRESULT hr = decoder->Initialize(m_h264 ? decoders::kFormatH264 : decoders::kFormatOther, fieldMode,
                                                first, &m_info, &ReadCallback, this, PictureCallbackFor(m_h264, &PictureCallbackFn, &TimedPictureCallbackFn), this);
    if (com::Succeeded(hr)) {
        m_width = m_info.width;
        m_height = m_info.height;
        display::ResetDigitalZoom(m_zoom, m_width, m_height,
                                  display::DigitalZoomMaxLevel(display::ZoomLimitRule::DecoderInitialised, m_width,
                                                               m_height));
        return true;
    }
    m_wrongPasswords = 0;
    // The flag is set before the events, so whoever wakes sees it. FailOpen in Open clears it
    // again after the cleaning up.
    m_stop = true;
    decoder->Stop();
    m_slotsDone.Set();
    m_pictureGate.Set();
    m_readerGo.Set();
    m_services.messages.PostSkinMessage("WrongPasswordString");
    return false;
}

void DecodingPipeline::AllocateSlots()
{
    std::lock_guard lock(m_slotLock);
    // Three bytes per pixel: 704 by 576 gives 1,216,512. Both factors are widened first, so the
    // product is not formed in int.
    const std::size_t bytes = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3;
    for (auto* slots : {&m_previews, &m_jobs})
        for (PictureSlot& slot : *slots)
            slot = PictureSlot{std::vector<std::uint8_t>(bytes, 0)};
    m_converter.Prepare(m_width, m_height);
}

// Gives each preview slot the time of one frame, starting at the frame found for time. With frames
// at 1000, 1040 and 1080, a time of 1040 puts 1040 in the first slot and 1080 in the second.
void DecodingPipeline::FillPreviewTable(std::uint32_t time)
{
    std::lock_guard fileLock(m_fileLock);
    time = std::clamp(time, m_firstTime, m_lastTime);
    FrameAt frame{time, 0};
    m_files->FindFrameAtTime(time, frame);
    {
        std::lock_guard slotLock(m_slotLock);
        bool more = true;
        FrameAt at = frame;
        for (int i = 0; i < kPreviewSlots; ++i) {
            PictureSlot& slot = m_previews[static_cast<std::size_t>(i)];
            if (i > 0)
                more = more && m_files->NextFrame(at.offset, at) && at.time <= m_lastTime;
            // Once a frame is missing or lies past m_lastTime, the remaining slots are out of
            // play: blackened and marked filled, so nothing waits for a picture there.
            const bool wanted = more;
            slot.wanted = wanted ? at.time : 0;
            slot.inPlay = wanted;
            slot.filled = !wanted;
            slot.settled = false;
            if (!wanted)
                std::fill(slot.rgb.begin(), slot.rgb.end(), 0);
        }
        m_jobMode = false;
        // Counts slots out of play too, while Settle settles those in play. A fill near the end
        // therefore does not reach this number and is ended when the reader runs out of frames.
        m_slotsInPlay = kPreviewSlots;
        m_settled = 0;
    }
    // The file lock is still held from the table's change to the end of Restart, so the reader
    // cannot queue a frame from the old position in between.
    m_files->SeekToTime(m_previews[0].wanted);
    Restart();
}

// Starts a new round of filling. The raised m_fillRound tells a Settle or FinishAtEnd still busy
// with the previous round to keep its hands off this one.
void DecodingPipeline::Restart()
{
    // Under the file lock: the reader cannot meet its end between these.
    m_lastStoredTime = kNoTime;
    m_readerAtEnd = false;
    {
        std::lock_guard lock(m_listLock);
        m_list.Clear();
    }
    {
        std::lock_guard lock(m_slotLock);
        ++m_fillRound;
        m_slotsDone.ResetEvent();
        // No picture comes from a decoder that has ended.
        if (m_decoderEnded)
            m_slotsDone.Set();
    }
    // Lets go a decoder that is held in OnDecodedPicture since the last fill.
    m_pictureGate.Set();
    m_readerGo.Set();
}

// Gives the time of the frame found for time, moved on by steps frames: with frames at 1000, 1040
// and 1080, time 1000 and 2 steps give 1080. The result is empty without a recording or when the
// frames run out. The read position is restored under the lock, so the reader does not notice.
std::optional<std::uint32_t> DecodingPipeline::FrameTime(std::uint32_t time, int steps)
{
    if (!m_files)
        return std::nullopt;
    std::lock_guard lock(m_fileLock);
    const std::uint32_t position = m_files->GetPosition();
    FrameAt frame{};
    bool found = m_files->FindFrameAtTime(time, frame);
    for (int i = 0; found && i < steps; ++i)
        found = m_files->NextFrame(frame.offset, frame);
    m_files->Seek(static_cast<std::int32_t>(position), 0);
    return found ? std::optional<std::uint32_t>(frame.time) : std::nullopt;
}

void DecodingPipeline::SeekPreviews(std::uint32_t time)
{
    // A recording refused while it played waits for its close.
    if (!m_open || !HasDecoder() || m_stop)
        return;
    FillPreviewTable(time);
    WaitForSlots();
}

// Decodes the frames at the given times into the job slots and blocks until done. Reading starts
// at the first time and runs forward, so the times should ascend; equal times are served by one
// picture. Times beyond kJobSlots are ignored.
void DecodingPipeline::RunJob(const std::vector<std::uint32_t>& times)
{
    if (!m_open || !HasDecoder() || m_stop || times.empty())
        return;
    {
        std::lock_guard fileLock(m_fileLock);
        {
            std::lock_guard slotLock(m_slotLock);
            const std::size_t count = std::min<std::size_t>(times.size(), kJobSlots);
            // Runs over all job slots, so those left from a longer job are taken out of play.
            for (std::size_t i = 0; i < m_jobs.size(); ++i) {
                PictureSlot& slot = m_jobs[i];
                slot.inPlay = i < count;
                slot.wanted = i < count ? times[i] : 0;
                slot.filled = false;
                slot.settled = false;
            }
            m_jobMode = true;
            m_slotsInPlay = static_cast<int>(count);
            m_settled = 0;
        }
        m_files->SeekToTime(times.front());
        Restart();
    }
    WaitForSlots();
}

// Pictures arrive through the decoder, so a wait on its thread would hold up what it waits for. A
// stop or an ended decoder sets the event too: returning does not mean that each slot was filled.
void DecodingPipeline::WaitForSlots()
{
    m_slotsDone.Wait();
}

void DecodingPipeline::StartThreads()
{
    // Cleared before the thread starts, since the thread sets it when decoding ends, which may be
    // at once.
    m_decoderEnded = false;
    m_decoderThread = platform::StartThread([this] { DecoderThread(); });
    m_readerThread = platform::StartThread([this] { ReaderThread(); });
}

// Raises the flag first and then wakes each wait, so that a woken thread finds m_stop set. It does
// not join, because RefuseRecording calls it on the reader thread, which cannot join itself.
void DecodingPipeline::StopDecoding()
{
    m_stop = true;
    m_readerGo.Set();
    m_dataReady.Set();
    m_pictureGate.Set();
    m_slotsDone.Set();
    if (m_decoder.Get())
        m_decoder.Get()->Stop();
    m_pictureGate.Set();
}

void DecodingPipeline::JoinThreads()
{
    // FailOpen may come here before the threads were started, hence the test.
    if (m_readerThread.joinable())
        m_readerThread.join();
    if (m_decoderThread.joinable())
        m_decoderThread.join();
}

// Undoes a half-done Open. m_stop goes back to false after the joins; cleared earlier, the threads
// could run on.
void DecodingPipeline::FailOpen()
{
    StopDecoding();
    JoinThreads();
    {
        std::lock_guard lock(m_listLock);
        m_list.Clear();
    }
    m_files.reset();
    // The drain interface belongs to the decoder object and is let go before Release, which may
    // unload the module with its code.
    m_drain = {};
    m_decoder.Release();
    m_open = false;
    m_stop = false;
}

// Does nothing without a recording, so it may be called repeatedly. The threads are joined before
// the files, the list and the decoder they use are taken away.
void DecodingPipeline::Close()
{
    if (!m_files)
        return;
    StopDecoding();
    JoinThreads();
    {
        std::lock_guard lock(m_listLock);
        m_list.Clear();
    }
    m_fragments = {};
    m_fragmentCount = 0;
    m_files.reset();
    m_drain = {};
    m_decoder.Release();
    m_parser.Clear();
    m_zoom = display::DigitalZoom{};
    m_open = false;
    m_stop = false;
}

void DecodingPipeline::ReaderThread()
{
    while (!m_stop) {
        ReaderLoop();
        // The pause comes after each record. At the end of the recording the next ReaderLoop call
        // waits for m_readerGo, until a seek, a job or a stop sets it.
        if (!m_stop)
            m_services.clock.Sleep(10);
    }
}

void DecodingPipeline::DecoderThread()
{
    m_configSent = false;
    m_services.trace.Trace("Clarifex  : Decoder start");
    // Does not return until decoding ends; until then frames are fetched and pictures delivered
    // through the callbacks.
    m_decoder.Get()->Decode();
    m_services.trace.Trace("Clarifex  : SetEvent m_eventClose");
    // A decoder that ends leaves no slot to wait for, now or at a later seek.
    m_decoderEnded = true;
    // Set after the flag: a Restart that resets the event before this line is still woken by it,
    // and a later one sees the flag and sets the event itself.
    m_slotsDone.Set();
}

// Reads and handles one record. Returns 1 to go on, also for records it skips, and 0 when stopped,
// suspended, refused or at the end.
int DecodingPipeline::ReaderLoop()
{
    m_readerGo.Wait();
    if (m_stop || m_readingSuspended)
        return 0;
    // Taken after the wait: a seek needs this lock before it can set the event the reader waits
    // for.
    std::unique_lock fileLock(m_fileLock);
    const auto atEnd = [this] {
        // The flag goes up before the decoder is woken, so its read callback sees that no more
        // frames follow. The reset then parks the reader until the next Restart.
        m_readerAtEnd = true;
        m_dataReady.Set();
        m_readerGo.ResetEvent();
        return 0;
    };
    // Room for the largest length two bytes can state, 65535.
    m_record.resize(0x10000);
    if (m_files->Read(m_record.data(), 2) != 2)
        return atEnd();
    // The length is stored low byte first and includes its own two bytes: 0x10, 0x01 give 272, so
    // 270 more are read. A length of 2 or less counts as the end.
    const std::uint16_t length = static_cast<std::uint16_t>(m_record[0] | m_record[1] << 8);
    if (length <= 2 || m_files->Read(m_record.data() + 2, length - 2u) != length - 2u)
        return atEnd();
    std::uint32_t kind = 0;
    m_parser.ParseStreamPacket(m_record.data(), length, kind);
    if (kind != qsf::kKindPacket)
        return 1;
    const QsfPacketHeader& packet = m_parser.PacketHeader();
    // Packet times count from the start of their file, so the file's start time is added.
    const std::uint32_t time = m_files->GetFileStartTime(m_files->GetCurrentIndex()) + packet.timeStamp;
    m_readerAtEnd = false;
    if (packet.streamNumber != m_video.streamNumber)
        return 1;
    // Done once for each opening: the first payload of the video stream shows whether the
    // recording can be read with the present key.
    if (!m_firstFrameChecked) {
        m_firstFrameChecked = true;
        const std::span<const std::uint8_t> payload(packet.payload, packet.payloadLength);
        if (!IsAcceptableFirstPayload(payload, ToGuid(m_parsedClass) == kMotionJpegClass)) {
            fileLock.unlock();
            RefuseRecording();
            return 0;
        }
    }
    if (!m_configSent)
        PrepareConfiguration(packet);
    QueueFrame(packet, time);
    return 1;
}

// Treats an unacceptable first payload as a wrong password. During Open this runs on the caller's
// thread, later on the reader's; the joining is left to FailOpen or Close.
void DecodingPipeline::RefuseRecording()
{
    ++m_wrongPasswords;
    m_readerAtEnd = true;
    m_dataReady.Set();
    m_readerGo.ResetEvent();
    m_services.messages.PostSkinMessage("WrongPasswordString");
    StopDecoding();
}

void DecodingPipeline::PrepareConfiguration(const QsfPacketHeader& packet)
{
    if (m_h264) {
        // H.264 needs nothing put before its first frame, so the step counts as done.
        m_configSent = true;
        return;
    }
    m_configHeader = {};
    // A recording that states no configuration length gets 16.
    m_configLength = m_video.configLength != 0 ? m_video.configLength : 16;
    if (ToGuid(m_parsedClass) == kMpeg4Class)
        m_configHeader = Mpeg4ConfigHeader({packet.payload, packet.payloadLength}, m_video.width, m_video.height);
}

// Queues a whole frame at once and gathers a fragmented one until its last part. The caller holds
// the file lock, which also keeps the fragment state in order.
void DecodingPipeline::QueueFrame(const QsfPacketHeader& packet, std::uint32_t time)
{
    const FrameInfo info{time, packet.keyFrame, m_files->GetCurrentIndex(), 0, false};
    const auto append = [&] {
        // Fragments past the frame's length drop the frame.
        if (m_fragments.empty() || packet.payloadLength > m_fragmentLength - m_fragmentFill) {
            // With 3000 bytes announced and 2800 filled, a part of 300 exceeds the 200 left. The
            // emptied buffer also turns away the frame's later parts, until a fragment 0 starts
            // afresh.
            m_fragments = {};
            return false;
        }
        std::memcpy(m_fragments.data() + m_fragmentFill, packet.payload, packet.payloadLength);
        m_fragmentFill += packet.payloadLength;
        return true;
    };
    if (!packet.fragmented) {
        {
            std::lock_guard lock(m_listLock);
            // A whole packet of exactly kDroppedPayload bytes is not queued; fragmented frames are
            // not tested for it.
            if (packet.payloadLength != kDroppedPayload)
                m_list.AddFrame(packet.payload, packet.payloadLength, info);
            ConfigureHead();
        }
        m_dataReady.Set();
        return;
    }
    if (packet.fragmentNumber == 0) {
        // A size over the limit leaves the buffer empty, so append refuses each part of that
        // frame.
        m_fragments = packet.frameSize <= kLargestFrame ? std::vector<std::uint8_t>(packet.frameSize)
                                                        : std::vector<std::uint8_t>();
        m_fragmentLength = packet.frameSize;
        m_fragmentFill = 0;
        m_fragmentCount = packet.fragmentCount;
        append();
        m_dataReady.ResetEvent();
        m_readerGo.Set();
        return;
    }
    // Fragments count from 0: of three, number 2 is the last.
    const bool last = packet.fragmentNumber == m_fragmentCount - 1;
    if (!append())
        return;
    if (!last) {
        m_dataReady.ResetEvent();
        m_readerGo.Set();
        return;
    }
    {
        std::lock_guard lock(m_listLock);
        // The filled length is passed, not the announced one, so a frame that came out shorter
        // carries no trailing zeros.
        m_list.AddFrame(m_fragments.data(), m_fragmentFill, info);
        ConfigureHead();
    }
    m_fragments = {};
    m_dataReady.Set();
    m_readerGo.Set();
}

// Puts the MPEG-4 configuration before the frame at the head of the list, once. Callers hold the
// list lock from AddFrame on, so the decoder cannot take the frame without it.
void DecodingPipeline::ConfigureHead()
{
    if (m_configSent || ToGuid(m_parsedClass) != kMpeg4Class)
        return;
    const std::vector<std::uint8_t> bytes = ConfigurationBytes(m_configHeader, m_configLength);
    m_list.PrependToHead(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    m_configSent = true;
}

std::int32_t DecodingPipeline::ReadCallback(std::uint8_t* buffer, std::int32_t size, std::int32_t* endFlag,
                                            void* self)
{
    return static_cast<DecodingPipeline*>(self)->OnReadEncodedFrame(buffer, size, endFlag);
}

void DecodingPipeline::PictureCallbackFn(YuvPlanes* planes, std::int32_t frameInfo, void* self)
{
    auto* pipeline = static_cast<DecodingPipeline*>(self);
    // This callback brings no time, so the picture gets the time of the frame last given to the
    // decoder.
    pipeline->OnDecodedPicture(planes, frameInfo, pipeline->m_currentTime);
}

void DecodingPipeline::TimedPictureCallbackFn(YuvPlanes* planes, std::int32_t frameInfo, void* self,
                                              std::uint32_t time)
{
    static_cast<DecodingPipeline*>(self)->OnDecodedPicture(planes, frameInfo, time);
}

// The decoder calls this for its next encoded frame. It blocks while the list is empty and returns
// the frame's length, or 0 once decoding is to stop.
std::int32_t DecodingPipeline::OnReadEncodedFrame(std::uint8_t* buffer, std::int32_t size, std::int32_t* endFlag)
{
    if (!buffer || size <= 0 || m_stop)
        return 0;
    std::uint32_t length = 0;
    for (;;) {
        // Reset before the list is read: a frame queued from here on sets it
        // again, so the wait below cannot miss one.
        if (m_list.Count() == 0)
            m_dataReady.ResetEvent();
        if (m_stop)
            return 0;
        {
            std::lock_guard lock(m_listLock);
            int complete = 1;
            length = m_list.ReadFrame(buffer, static_cast<std::uint32_t>(size), complete);
            if (endFlag)
                *endFlag = complete;
            if (length != 0) {
                std::uint32_t time = m_list.Current().time;
                // A frame with the time of the last stored picture moves on by one, 5000 to 5001;
                // otherwise OnDecodedPicture would drop its picture as a repeat.
                if (time == m_lastStoredTime)
                    ++time;
                m_currentTime = time;
                break;
            }
        }
        if (m_stop)
            return 0;
        if (m_list.Count() == 0) {
            // The list lock is free here, as it must be: drained pictures pass through Settle,
            // which may take it.
            if (m_readerAtEnd)
                FinishAtEnd();
            m_dataReady.Wait();
            if (m_stop)
                return 0;
        }
    }
    if (m_h264) {
        // The frame's time follows the data, low byte first: 0x01020304 is written as 04 03 02 01.
        // The returned length leaves these four bytes out. For a buffer of 1000, a frame of 995
        // still gets them and one of 996 does not.
        if (length + 4 < static_cast<std::uint32_t>(size)) {
            const std::uint32_t time = m_currentTime;
            for (int i = 0; i < 4; ++i)
                buffer[length + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(time >> (8 * i));
        } else {
            m_services.messages.PostFixedMessage("error, Encoded frame size too big");
        }
    }
    return static_cast<std::int32_t>(length);
}

// Every frame up to the end of the recording was read: once the decoder has
// handed back the pictures it still owes, no more come for the slots.
void DecodingPipeline::FinishAtEnd()
{
    unsigned round = 0;
    {
        std::lock_guard lock(m_slotLock);
        round = m_fillRound;
    }
    // The slot lock is not held, since the pictures handed back need it in FillSlots.
    if (m_drain)
        m_drain->Drain();
    std::lock_guard lock(m_slotLock);
    // A seek or job that started meanwhile waits for its own pictures.
    if (round == m_fillRound)
        m_slotsDone.Set();
}

// Takes one picture from the decoder, stores it where a slot wants it and then holds the decoder
// at the gate. A picture with the time of the one before is ignored.
void DecodingPipeline::OnDecodedPicture(YuvPlanes* planes, std::int32_t frameInfo, std::uint32_t time)
{
    if (!planes || !planes->first || frameInfo == -1 || m_stop)
        return;
    {
        std::lock_guard lock(m_pictureLock);
        if (time == m_lastStoredTime)
            return;
        m_lastStoredTime = time;
        // Has to precede FillSlots, which converts at m_width by m_height and copies a whole slot.
        AdoptPictureSize();
        bool filledOne = false;
        const int copies = FillSlots(*planes, time, filledOne);
        Settle(time, filledOne, copies);
    }
    if (!m_stop)
        m_pictureGate.Wait();
}

void DecodingPipeline::AdoptPictureSize()
{
    // A size of 0 means that the decoder has not stated one, and the present size stays.
    if (m_info.width == 0 || m_info.height == 0 || (m_info.width == m_width && m_info.height == m_height))
        return;
    m_width = m_info.width;
    m_height = m_info.height;
    // The slots take the new size, so no picture runs past them.
    AllocateSlots();
    display::ResetDigitalZoom(m_zoom, m_width, m_height,
                              display::DigitalZoomMaxLevel(display::ZoomLimitRule::NewPictureSize, m_width, m_height));
}

// Stores the picture in the first open slot that wants exactly this time. In a job, further slots
// with the same time get copies and their number is returned: times 1000, 1000 and 1040 with a
// picture at 1000 set filledOne and return 1.
int DecodingPipeline::FillSlots(const YuvPlanes& planes, std::uint32_t current, bool& filledOne)
{
    std::lock_guard lock(m_slotLock);
    std::vector<PictureSlot>& slots = SlotsInPlay();
    const std::size_t inPlay = m_jobMode ? static_cast<std::size_t>(m_slotsInPlay) : slots.size();
    const auto wantedHere = [&](const PictureSlot& s) { return s.inPlay && s.wanted == current && !s.filled; };
    const auto first = std::find_if(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(inPlay), wantedHere);
    // Pictures decoded merely on the way to a wanted time end here, before the costly conversion.
    if (first == slots.begin() + static_cast<std::ptrdiff_t>(inPlay))
        return 0;
    if (m_jobMode)
        m_services.trace.Trace("Clarifex  : Get it. i = %d, TimeStamp = %d", static_cast<int>(first - slots.begin()),
                               static_cast<int>(current));
    std::uint8_t* rgb = nullptr;
    m_converter.Convert(m_width, m_height, m_info.chromaRowLength, planes, &rgb);
    const auto store = [&](PictureSlot& slot) {
        if (rgb)
            std::memcpy(slot.rgb.data(), rgb, slot.rgb.size());
        slot.filled = true;
        slot.settled = true;
    };
    store(*first);
    filledOne = true;
    int copies = 0;
    if (m_jobMode)
        for (auto it = first + 1; it != slots.begin() + static_cast<std::ptrdiff_t>(inPlay); ++it)
            if (wantedHere(*it)) {
                store(*it);
                ++copies;
            }
    return copies;
}

// Counts the slots that are done and ends the fill. The end is noticed with the picture after the
// one that settled the last slot, since the count is tested first.
void DecodingPipeline::Settle(std::uint32_t current, bool filledOne, int copies)
{
    std::unique_lock lock(m_slotLock);
    if (m_settled >= m_slotsInPlay) {
        // A picture after the fill was done (one the reader had in hand when
        // the last pause ended) comes here too, while the waiting thread may
        // already have started the next seek or job: what follows the pause
        // belongs to this fill only, and a fill that has been replaced is
        // left alone, or its frames would be thrown away and its wait let go
        // with its slots empty.
        const unsigned round = m_fillRound;
        // The lock is released for the pause, so the waiting thread can set up its next fill
        // meanwhile.
        lock.unlock();
        m_services.clock.Sleep(500);
        lock.lock();
        if (round == m_fillRound) {
            {
                std::lock_guard listLock(m_listLock);
                m_list.Clear();
            }
            // Everything the next seek sets again is reset before the waiting
            // thread is let go.
            m_readerGo.ResetEvent();
            m_dataReady.ResetEvent();
            m_slotsDone.Set();
        }
        lock.unlock();
        m_pictureGate.Set();
        return;
    }
    m_readerGo.Set();
    m_pictureGate.Set();
    if (!m_stop && m_list.Count() == 0) {
        if (m_readerAtEnd) {
            // A decoder that hands pictures back late may owe more: the
            // read callback finishes the fill once it has drained it.
            if (!m_drain)
                m_slotsDone.Set();
            m_readerGo.Set();
            m_dataReady.ResetEvent();
            m_pictureGate.Set();
        } else {
            m_slotsDone.ResetEvent();
        }
    }
    if (filledOne) {
        // The count covers the first slot and its copies, so a job with repeated times still
        // reaches m_slotsInPlay.
        m_settled += 1 + copies;
        return;
    }
    std::vector<PictureSlot>& slots = SlotsInPlay();
    for (int i = 0; i < m_slotsInPlay && i < static_cast<int>(slots.size()); ++i) {
        PictureSlot& slot = slots[static_cast<std::size_t>(i)];
        if (!slot.inPlay || slot.settled)
            continue;
        // Decoding has reached or passed this slot's time without filling it, so its frame is
        // given up: a slot wanting 1000 is settled by a picture at 1040 and stays unfilled.
        // Without this the fill would wait for a picture that has gone by.
        if (current >= slot.wanted) {
            slot.settled = true;
            ++m_settled;
        }
        // Looks at the first unsettled slot alone, so one picture gives up at most one slot.
        break;
    }
}

} // namespace qarn::clarifex
