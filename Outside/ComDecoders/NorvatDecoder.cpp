/*
 * Joins the program's read and picture callbacks to a NorvatCodec session. Initialize must come
 * first; Decode then blocks while the session pulls frames through SessionRead and gives pictures
 * to SessionPicture or SessionPictureWithTime, both of which end in Deliver. For the late kind,
 * each frame read adds a debt and a time stamp, and each picture settles one, so Drain can wait
 * for the count to reach zero. m_timesLock guards that count and the times, and m_owedChanged
 * signals changes to them, to m_stop and to m_decoding.
 */
#include "Outside/ComDecoders/NorvatDecoder.h"

#include "Outside/ComDecoders/CodecClasses.h"
#include "Outside/ComDecoders/JpegSize.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace qarn::decoders {

namespace {

// Room for the first frame: larger than any encoded picture of the sizes
// in use.
constexpr std::int32_t kFirstFrameRoom = 2 * 1024 * 1024;
// Frames a decoder may run ahead of its pictures.
constexpr std::size_t kPendingTimes = 64;
// How long Drain waits for owed pictures: the maker's library gives out
// the last one after a short pause in its input; a picture that never
// comes (a broken frame) must not hold the program for ever.
constexpr auto kDrainLimit = std::chrono::seconds(3);

// Lets a unique_ptr close the session on every way out of Decode's block; unique_ptr does not call
// it for a null session.
struct SessionCloser {
    void operator()(NorvatCodecWrapper* session) const { NorvatCodecWrapper_Close(session); }
};

} // namespace

NorvatDecoder::NorvatDecoder(const Guid& createdAs) : m_kind(createdAs) {}

NorvatDecoder::~NorvatDecoder() = default;

HRESULT NorvatDecoder::QueryInterface(const Guid& iid, void** out)
{
    if (!out)
        return com::E_POINTER;
    *out = nullptr;
    // Each base has its own method table, so the cast picks the one the caller will use. IUnknown
    // goes through IDecoder every time, since COM compares that pointer to tell whether two
    // interfaces belong to one object.
    if (iid == com::IID_IUnknown || iid == IID_DecoderMain || iid == IID_DecoderMainH264 ||
        iid == IID_DecoderMainIpH264)
        *out = static_cast<IDecoder*>(this);
    else if (iid == IID_CodecKind)
        *out = static_cast<ICodecKind*>(this);
    else if (iid == IID_H263Option)
        *out = static_cast<IH263Option*>(this);
    else if (iid == IID_MjpegProbe)
        *out = static_cast<IMjpegProbe*>(this);
    else if (iid == IID_DecoderDrain)
        *out = static_cast<IDecoderDrain*>(this);
    else
        return com::E_NOINTERFACE;
    AddRef();
    return com::S_OK;
}

std::uint32_t NorvatDecoder::AddRef()
{
    return ++m_refs;
}

std::uint32_t NorvatDecoder::Release()
{
    // The count is kept in a local because the members are gone after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this; // the COM edge: the last reference owns the object
    return left;
}

HRESULT NorvatDecoder::Initialize(std::int32_t format, std::int32_t, const std::uint8_t* firstFrame,
                                  PictureInfoBlock* info, ReadFrameCallback read, void* readContext,
                                  PictureCallback picture, void* pictureContext)
{
    // firstFrame is only checked for null; the frame itself comes from the read callback once
    // Decode runs. The kind must be one NorvatCodec decodes, so a needed SetCodecClass has to come
    // before this call.
    const bool valid = (format == kFormatH264 || format == kFormatOther) && firstFrame && info && read && picture &&
                       info->width > 0 && info->height > 0 && NorvatCompressionOf(m_kind).has_value();
    if (!valid || m_decoding)
        return com::E_INVALIDARG;
    m_info = info;
    m_read = read;
    m_readContext = readContext;
    m_picture = picture;
    m_pictureContext = pictureContext;
    // A first value from the expected size, so 704 gives 352; Decode replaces it with the
    // session's own once that is open.
    info->chromaRowLength = static_cast<std::uint16_t>(info->width / 2);
    m_timedPictures = format == kFormatH264;
    // Clears an earlier Stop, so the object can decode again. A Stop that arrives between this
    // call and Decode still counts and makes Decode fail.
    m_stop = false;
    return com::S_OK;
}

bool NorvatDecoder::ReadFirstFrame()
{
    m_firstFrame.assign(kFirstFrameRoom, 0);
    std::int32_t endFlag = 0;
    const std::int32_t length = m_read(m_firstFrame.data(), kFirstFrameRoom, &endFlag, m_readContext);
    // m_stop is looked at after the callback because Stop may have come from another thread while
    // it was running.
    if (length <= 0 || m_stop)
        return false;
    // The time must be taken before the resize below, which cuts off the bytes behind the frame.
    NoteFrameTime(m_firstFrame.data(), length, kFirstFrameRoom);
    m_firstFrame.resize(static_cast<std::size_t>(std::min(length, kFirstFrameRoom)));
    m_firstPending = true;
    return true;
}

void NorvatDecoder::NoteFrameTime(const std::uint8_t* buffer, std::int32_t length, std::int32_t size)
{
    // The four time bytes must fit in the buffer behind the frame: with 2097152 bytes of room, the
    // longest frame that still has a time is 2097148. Otherwise the previous time stays.
    if (!m_timedPictures || length <= 0 || length > size - 4)
        return;
    const std::uint8_t* trailer = buffer + length;
    // Lowest byte first: 01 02 03 04 gives 0x04030201. The last byte is made unsigned before its
    // shift, as a value from 0x80 up would not fit a signed int.
    m_lastTime = static_cast<std::uint32_t>(trailer[0] | trailer[1] << 8 | trailer[2] << 16) |
                 static_cast<std::uint32_t>(trailer[3]) << 24;
}

void NorvatDecoder::OwePicture(std::uint32_t time)
{
    std::lock_guard lock(m_timesLock);
    m_pendingTimes.push_back(time);
    if (m_pendingTimes.size() > kPendingTimes)
        m_pendingTimes.pop_front();
    ++m_owed;
}

void NorvatDecoder::PicturePaid()
{
    {
        std::lock_guard lock(m_timesLock);
        // Kept at zero or above, so a picture nobody is counting cannot cancel the debt of a later
        // frame.
        m_owed = std::max(0, m_owed - 1);
    }
    m_owedChanged.notify_all();
}

HRESULT NorvatDecoder::Decode()
{
    const auto compression = NorvatCompressionOf(m_kind);
    // The exchange stands last, so a call refused for a missing callback or compression leaves
    // m_decoding alone, and of two calls at once only one goes on.
    if (!m_read || !compression || m_decoding.exchange(true))
        return com::E_FAIL;
    HRESULT result = com::E_FAIL;
    if (!m_stop && ReadFirstFrame()) {
        std::unique_ptr<NorvatCodecWrapper, SessionCloser> session(NorvatCodecWrapper_Create(*compression));
        m_format = VideoFormatInfo{};
        std::int32_t kind = NORVATCODEC_KIND_NONE;
        NorvatCodecWrapper_GetCompressionType(session.get(), &kind);
        // Must be known before the session is initialized: the kind decides which form of picture
        // callback is passed and whether SessionRead counts debts.
        m_sessionKind = kind;
        // SessionRead returns the stored first frame without counting it, so its debt is entered
        // here, before the session can deliver a picture.
        if (LateKind())
            OwePicture(m_lastTime); // the first frame
        const auto frameCallback = LateKind()
                                       ? reinterpret_cast<DecodedFrameCallback>(
                                             reinterpret_cast<void (*)()>(&SessionPictureWithTime))
                                       : &SessionPicture;
        const bool opened =
            session && NorvatCodecWrapper_Initialize(session.get(), m_firstFrame.data(),
                                                     static_cast<std::int32_t>(m_firstFrame.size()), 0, 0, &m_format,
                                                     &SessionRead, this, frameCallback, this) == 0;
        if (opened) {
            // The size the session decodes, before its first picture.
            m_info->width = m_format.width;
            m_info->height = m_format.height;
            m_info->chromaRowLength = m_format.chromaWidth;
            // Blocks for the whole run of the session; the new size has to be in the shared block
            // by now, as pictures arrive during this call.
            result = NorvatCodecWrapper_BeginDecode(session.get()) == 0 ? com::S_OK : com::E_FAIL;
        }
    }
    // The session was closed at the end of the block above, so the buffer it was initialized with
    // can go.
    m_firstFrame = {};
    m_firstPending = false;
    {
        std::lock_guard lock(m_timesLock);
        m_pendingTimes.clear();
        m_owed = 0;
        // Changed under the lock so that a Drain between testing its condition and going to sleep
        // cannot miss the wake-up that follows.
        m_decoding = false;
    }
    m_owedChanged.notify_all();
    return result;
}

std::int32_t NorvatDecoder::SessionRead(std::uint8_t* buffer, std::int32_t size, std::int32_t* info, void* self)
{
    auto* decoder = static_cast<NorvatDecoder*>(self);
    if (decoder->m_stop || !buffer || size <= 0)
        return 0;
    if (decoder->m_firstPending) {
        decoder->m_firstPending = false;
        const auto length = static_cast<std::int32_t>(std::min<std::size_t>(decoder->m_firstFrame.size(), size));
        std::memcpy(buffer, decoder->m_firstFrame.data(), static_cast<std::size_t>(length));
        return length;
    }
    std::int32_t endFlag = 0;
    // The session may pass no info pointer, but the program's callback still gets a valid place
    // for its end flag.
    const std::int32_t length = decoder->m_read(buffer, size, info ? info : &endFlag, decoder->m_readContext);
    decoder->NoteFrameTime(buffer, length, size);
    if (decoder->m_stop)
        return 0;
    // The debt is entered before the frame is returned to the session, so its picture cannot
    // arrive ahead of it.
    if (length > 0 && decoder->LateKind())
        decoder->OwePicture(decoder->m_lastTime);
    return length;
}

void NorvatDecoder::Deliver(YuvPlanes* planes, std::int32_t frameNumber, std::uint32_t time)
{
    if (m_stop)
        return;
    // The stored pointer has the three-argument type, but for format 17 the program supplied a
    // four-argument function, so it must be cast back to that form before the call.
    if (m_timedPictures)
        reinterpret_cast<PictureCallbackWithTime>(reinterpret_cast<void (*)()>(m_picture))(planes, frameNumber,
                                                                                         m_pictureContext, time);
    else
        m_picture(planes, frameNumber, m_pictureContext);
}

void NorvatDecoder::SessionPicture(YuvPlanes* planes, std::int32_t frameNumber, void* self)
{
    auto* decoder = static_cast<NorvatDecoder*>(self);
    decoder->Deliver(planes, frameNumber, decoder->m_lastTime);
}

void NorvatDecoder::SessionPictureWithTime(YuvPlanes* planes, std::int32_t frameNumber, void* self, std::uint32_t)
{
    // This kind delivers luma, Cr, Cb later, on threads of its own, one
    // numbered picture per frame in order: hand them on as luma, Cb, Cr
    // with the time behind their frame.
    auto* decoder = static_cast<NorvatDecoder*>(self);
    // Used when no time is queued or the call carries no picture; such a call takes nothing from
    // the queue, which keeps later times matched to their frames.
    std::uint32_t time = decoder->m_lastTime;
    const bool picture = frameNumber != -1 && planes && planes->first;
    if (picture) {
        std::lock_guard lock(decoder->m_timesLock);
        if (!decoder->m_pendingTimes.empty()) {
            time = decoder->m_pendingTimes.front();
            decoder->m_pendingTimes.pop_front();
        }
    }
    YuvPlanes ordered = planes ? YuvPlanes{planes->first, planes->third, planes->second} : YuvPlanes{};
    decoder->Deliver(&ordered, frameNumber, time);
    // Settled only after Deliver, so Drain cannot return while the program's callback is still
    // working on this picture.
    if (picture)
        decoder->PicturePaid();
}

HRESULT NorvatDecoder::Pause()
{
    return com::E_NOTIMPL;
}

HRESULT NorvatDecoder::Stop()
{
    {
        std::lock_guard lock(m_timesLock);
        m_stop = true;
    }
    m_owedChanged.notify_all();
    return com::S_OK;
}

HRESULT NorvatDecoder::Drain()
{
    std::unique_lock lock(m_timesLock);
    // The wait lets go of the lock, so picture threads can settle debts meanwhile. The result is
    // S_FALSE only if, after three seconds, pictures are still owed and decoding is neither
    // stopped nor over.
    const bool paid =
        m_owedChanged.wait_for(lock, kDrainLimit, [this] { return m_owed == 0 || m_stop || !m_decoding; });
    return paid ? com::S_OK : com::S_FALSE;
}

HRESULT NorvatDecoder::SetCodecClass(Guid clsid)
{
    // Checked here so that an unknown class leaves the current kind in place.
    if (!NorvatCompressionOf(clsid))
        return com::E_INVALIDARG;
    m_kind = clsid;
    return com::S_OK;
}

HRESULT NorvatDecoder::GetOption(std::int32_t* value)
{
    if (!value)
        return com::E_POINTER;
    *value = m_h263Option;
    return com::S_OK;
}

HRESULT NorvatDecoder::SetOption(std::int32_t value)
{
    m_h263Option = value;
    return com::S_OK;
}

HRESULT NorvatDecoder::GetPictureSize(const std::uint8_t* frame, std::int32_t length, std::int32_t* width,
                                      std::int32_t* height)
{
    if (!frame || length <= 0 || !width || !height)
        return com::E_POINTER;
    const auto size = JpegPictureSize(frame, static_cast<std::size_t>(length));
    if (!size)
        return com::E_FAIL;
    *width = size->first;
    *height = size->second;
    return com::S_OK;
}

} // namespace qarn::decoders
