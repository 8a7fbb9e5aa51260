#pragma once

// QsfRecordParser turns one record of a recording held in memory (the file
// header, a header object or a media packet) into its parsed form, sets up
// the payload cipher from the file property and de-scrambles packet payloads
// in place. Every field is checked against the record's size: a record that
// does not hold what its fields say is reported as kind qsf::kKindUnknown.

#include "Viewer/playback/BitArray.h"
#include "Viewer/playback/QsfDialect.h"
#include "Viewer/playback/QsfFixedKeyStream.h"
#include "Viewer/playback/QsfFormat.h"
#include "Viewer/playback/QsfPayloadCipher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QsfRecordParser {
public:
    QsfRecordParser() = default;
    // `fixedKey` (the program's, outliving the parser) is used by the
    // search and post-processing dialects only; without one the fixed-key
    // payloads stay as stored.
    explicit QsfRecordParser(QsfDialect dialect, QsfFixedKeyStream* fixedKey = nullptr)
        : m_dialect(dialect), m_fixedKey(fixedKey)
    {
    }

    int Init(int enableDecrypt);
    // Parses the record of `size` bytes at `record` (payloads are de-scrambled
    // in place); `kind` is a tag, qsf::kKindPacket or qsf::kKindUnknown.
    // Returns 1.
    int ParseRecord(uint8_t* record, size_t size, uint32_t& kind);

    void SetPasswordDigest(uint32_t digest);
    int IsPasswordPending() const { return m_passwordPending; }
    void Clear();

    const QsfFileHeader& FileHeader() const { return m_objects.fileHeader; }
    const QsfFileProperty& FileProperty() const { return m_objects.fileProperty; }
    const QsfVideoProperty& VideoProperty() const { return m_objects.videoProperty; }
    const QsfAudioProperty& AudioProperty() const { return m_objects.audioProperty; }
    const QsfIndexObject& IndexObject() const { return m_objects.indexObject; }
    const QsfIndexObject& AuxIndexObject() const { return m_objects.auxObject; }
    const QsfHeaderEnd& HeaderEnd() const { return m_objects.headerEnd; }
    const QsfPacketHeader& PacketHeader() const { return m_objects.packet; }

private:
    using TextBuffer = std::array<char, 256>;

    bool ParseFileProperty(const uint8_t* record, size_t size);
    bool ParseVideoProperty(const uint8_t* record, size_t size);
    bool ParseAudioProperty(const uint8_t* record, size_t size);
    bool ParseIndexShape(const uint8_t* record, size_t size, QsfIndexObject& out);
    bool ParsePacketHeader(uint8_t* record, size_t size);
    void SetUpCipher();
    uint32_t VideoMaskBits(const QsfVideoProperty& p) const;
    void DecryptPayload(QsfPacketHeader& p);
    void LoadDerivedKey();

    QsfDialect m_dialect = QsfDialect::Viewer;
    QsfFixedKeyStream* m_fixedKey = nullptr;
    QsfHeaderObjects m_objects;

    TextBuffer m_fileText1{};
    TextBuffer m_fileText2{};
    TextBuffer m_videoAndPacketText1{};
    TextBuffer m_sharedText{};

    std::vector<uint8_t> m_videoCells;
    std::vector<uint8_t> m_packetCells;
    CBitArray m_bits;
    uint32_t m_packetMaskBits = 0; // the mask size the last video property set
    QsfPayloadCipher m_cipher;

    int m_decryptEnabled = 0;
    int m_passwordPending = 0;
    bool m_keySeen = false;
    uint32_t m_lastKeyValue = 0;
    uint32_t m_derivedKeyValue = 0;
};
