#pragma once

#include "Platform/Volumes.h"

#include <cstdint>
#include <string>
#include <vector>

// The drives the main view looks at when it starts, to learn whether the
// viewer runs from a USB disk or a CD. The first three members are the record
// the backup pages read: the USB letter, the USB letters, the CD letter.
class CDriveList {
public:
    std::string m_strUsbLetter;             // the last USB disk found, one letter
    std::vector<std::string> m_usbLetters;  // every USB disk, in letter order
    std::string m_strCdLetter;              // the last CD or DVD drive found
    uint8_t m_driveTable[27] = {};          // [0] letters that follow, [1..26] the letters

    // Lists the drives of the process's drive table against the mount table.
    void EnumerateUsbDrives();

    // The same over any drive table and mounts. Removable, network and
    // optical drives enter the table; a fixed drive whose mount sits on a USB
    // bus enters it as a USB disk (a removable stick is a removable drive,
    // not a USB disk); other fixed drives and letters without a root stay
    // out.
    void EnumerateUsbDrives(const qarn::platform::Volumes& volumes,
                            const std::vector<qarn::platform::MountEntry>& mounts);

private:
    void AddToTable(char letter);
};

// The view's backup record, which the backup and own-format copy pages read:
// the USB letter, the USB letters (the pages append ":\" themselves) and the
// CD letter, filled by EnumerateUsbDrives; constructed empty.
using BackupFileSet = CDriveList;
