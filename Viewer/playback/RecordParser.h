#pragma once

// The record parser of the motion search and post-processing programs: the
// reading core's parser in the program's dialect, under the names those
// programs use. One per reading context; all of a program's parsers share
// the program's fixed-key stream object.

#include "Viewer/playback/QsfRecordParser.h"

#include <cstddef>
#include <cstdint>

class CRecordParser : public QsfRecordParser {
public:
    CRecordParser(QsfDialect dialect, QsfFixedKeyStream& fixedKey) : QsfRecordParser(dialect, &fixedKey) {}

    // Forgets every parsed record and the password state; keeps the ciphers.
    void Reset(int enableDecrypt) { Init(enableDecrypt); }

    // One record that the caller has read whole; `kind` is its tag,
    // qsf::kKindPacket or qsf::kKindUnknown. Returns 1.
    int ParseRecordingRecord(uint8_t* record, size_t size, uint32_t& kind) { return ParseRecord(record, size, kind); }
    int ParseStreamPacket(uint8_t* record, size_t size, uint32_t& kind) { return ParseRecord(record, size, kind); }

    // The digest of the typed password; keys the cipher while the file
    // asks for a password (again at every call).
    void SetPassword(uint32_t digest) { SetPasswordDigest(digest); }
    bool IsPasswordNeeded() const { return IsPasswordPending() != 0; }
    uint32_t GetStoredDigest() const { return FileProperty().passwordDigest; }
};
