#pragma once
// The burner library "NorvatBurnDll.dll" (libNorvatBurnDll.so) as its
// callers see it: eighteen C functions, each returning a 32-bit result code
// (kBurnSuccess or a failure code), and the byte records they fill or read.
// Records are zero-filled by the caller; only the named bytes carry meaning.

#include <cstddef>
#include <cstdint>

namespace qarn::burn {

using BurnResult = uint32_t;

inline constexpr BurnResult kBurnSuccess = 0xC0000000u;
inline constexpr BurnResult kBurnFailure = 0xC0000001u;
inline constexpr BurnResult kBurnDllException = 0xC0000002u;
inline constexpr BurnResult kBurnApiInitFailed = 0xC0000006u;
inline constexpr BurnResult kBurnApiAlreadyInit = 0xC0000007u;
inline constexpr BurnResult kBurnNoDrives = 0xC0000009u;
inline constexpr BurnResult kBurnNoMedia = 0xC000000Bu;
inline constexpr BurnResult kBurnNoItems = 0xC0000012u;
inline constexpr BurnResult kBurnWriteInProgress = 0xC0000015u;
inline constexpr BurnResult kBurnTooLarge = 0xC0000017u;
inline constexpr BurnResult kBurnNotBlank = 0xC0000018u;
inline constexpr BurnResult kBurnNotInitialized = 0xC000001Cu;
inline constexpr BurnResult kBurnEraseFailed = 0xC0000020u;
inline constexpr BurnResult kBurnBadPath = 0xC000002Cu;
inline constexpr BurnResult kBurnStreamFailed = 0xC0000031u;
inline constexpr BurnResult kBurnInvalidDrive = 0xC0000041u;
inline constexpr BurnResult kBurnProcessFailed = 0xC0000042u;
inline constexpr BurnResult kBurnNothingToAbort = 0xC0000045u;
inline constexpr BurnResult kBurnAborted = 0xC0000046u;
inline constexpr BurnResult kBurnNotSupported = 0xC0000047u;

// The one API this library offers.
inline constexpr int32_t kBurnApiId = 1;

// Record sizes and the offsets that carry meaning.
inline constexpr size_t kApiInfoSize = 276;         // [0] int32 API id
inline constexpr size_t kBurnerInfoSize = 796;      // [268] drive root "F:\", NUL-terminated
inline constexpr size_t kBurnerRootOffset = 268;
inline constexpr size_t kMediaInfoSize = 24;        // [8] int64 free capacity in KB
inline constexpr size_t kMediaFreeOffset = 8;
inline constexpr size_t kFormatStatusSize = 12;     // [0] int32 percent
inline constexpr size_t kBurnStatusSize = 536;      // [0] int32 percent
inline constexpr size_t kBurnPropertiesSize = 800;  // [20] volume label, NUL-terminated
inline constexpr size_t kBurnLabelOffset = 20;
inline constexpr size_t kBurnFileEntrySize = 528;   // [0] source, [260] destination, [520] [524] folder flags
inline constexpr size_t kBurnPathSize = 260;
inline constexpr size_t kBurnDestOffset = 260;
inline constexpr size_t kBurnFolderFlag1Offset = 520;
inline constexpr size_t kBurnFolderFlag2Offset = 524;

extern "C" {
using StartBurnEngineFn = BurnResult(int32_t* engine);
using GetNumberOfInstalledBurnAPIFn = BurnResult(int32_t engine, int32_t* count);
using GetBurnAPIDetailsFn = BurnResult(int32_t engine, void* apiInfo);
using InitBurnAPIFn = BurnResult(int32_t apiId, int32_t engine, int32_t, int32_t, int32_t);
using GetNumberOfBurnersFn = BurnResult(int32_t engine, int32_t* count);
using GetBurnerInformationFn = BurnResult(int32_t engine, void* burnerInfo);
using SetActiveBurnerFn = BurnResult(int32_t engine, int32_t index);
using GetMediaInformationFn = BurnResult(int32_t engine, void* mediaInfo);
using FormatDISCFn = BurnResult(int32_t engine, int32_t flag);
using GetFormatStatusFn = BurnResult(int32_t engine, void* formatStatus);
using SetBurnPropertiesFn = BurnResult(int32_t engine, void* properties);
using BurnDiscFn = BurnResult(int32_t, int32_t, int32_t);
using BurnDiscExFn = BurnResult(int32_t engine, void* entries, int32_t count);
using BurnStatusFn = BurnResult(int32_t engine, void* burnStatus);
using AbortBurnProcessFn = BurnResult(int32_t engine);
using EjectDISCFn = BurnResult(int32_t engine, int32_t flag);
using UnInitBurnAPIFn = BurnResult(int32_t engine);
using StopBurnEngineFn = BurnResult(int32_t engine);
}

} // namespace qarn::burn
