#pragma once
// Window-message ids: the standard ones the Parts name, and the system's
// private ones under the names of their handlers. A message posted to the
// GUI thread becomes a queued call carrying (message, wParam, lParam); these
// numbers stay exactly as the system defines them, because other programs
// send some of them.

#include <cstdint>

namespace qarn::platform {

using MessageId = uint32_t;

// ---- Standard messages ----------------------------------------------------
inline constexpr MessageId WM_NULL = 0x0000;
inline constexpr MessageId WM_CREATE = 0x0001;
inline constexpr MessageId WM_DESTROY = 0x0002;
inline constexpr MessageId WM_MOVE = 0x0003;
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_ENABLE = 0x000A;
inline constexpr MessageId WM_SETTEXT = 0x000C;
inline constexpr MessageId WM_PAINT = 0x000F;
inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_QUIT = 0x0012;
inline constexpr MessageId WM_ERASEBKGND = 0x0014;
inline constexpr MessageId WM_SYSCOLORCHANGE = 0x0015;
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
inline constexpr MessageId WM_CTLCOLOR = 0x0019;
inline constexpr MessageId WM_ACTIVATEAPP = 0x001C;
inline constexpr MessageId WM_QUERYDRAGICON = 0x0037;
inline constexpr MessageId WM_COPYDATA = 0x004A;
inline constexpr MessageId WM_NCDESTROY = 0x0082;
inline constexpr MessageId WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_CHAR = 0x0102;
inline constexpr MessageId WM_SYSKEYDOWN = 0x0104;
inline constexpr MessageId WM_INITDIALOG = 0x0110;
inline constexpr MessageId WM_COMMAND = 0x0111;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_TIMER = 0x0113;
inline constexpr MessageId WM_HSCROLL = 0x0114;
inline constexpr MessageId WM_VSCROLL = 0x0115;
inline constexpr MessageId WM_INITMENUPOPUP = 0x0117;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_RBUTTONDBLCLK = 0x0206;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
inline constexpr MessageId WM_MOVING = 0x0216;
inline constexpr MessageId WM_DEVICECHANGE = 0x0219;
inline constexpr MessageId WM_DROPFILES = 0x0233;
inline constexpr MessageId WM_MOUSEHOVER = 0x02A1;
inline constexpr MessageId WM_MOUSELEAVE = 0x02A3;
inline constexpr MessageId WM_USER = 0x0400;
inline constexpr MessageId WM_APP = 0x8000;

// Notification codes carried in WM_COMMAND / WM_NOTIFY.
inline constexpr int BN_CLICKED = 0;
inline constexpr int NM_CLICK = -2;

// ---- Playback site window ---------------
inline constexpr MessageId WM_SITE_RESERVED1 = WM_USER + 1; // 0x401: returns 0, nothing else
inline constexpr MessageId WM_SITE_OPEN_RESULT = WM_USER + 2; // 0x402 (0, value): bit 0 -> close with reason
inline constexpr MessageId WM_SITE_RESERVED3 = WM_USER + 3; // 0x403: returns 0, nothing else
inline constexpr MessageId WM_SOURCE_END = WM_USER + 4; // 0x404 (0, 0): data ended going forwards
inline constexpr MessageId WM_SOURCE_BEGIN = WM_USER + 5; // 0x405 (0, 0): beginning reached going backwards
inline constexpr MessageId WM_SITE_CLOSE_RECORDING = WM_USER + 50; // 0x432 (0, reason)
inline constexpr MessageId WM_SITE_CHANGE_FILE = WM_USER + 53; // 0x435 (previous, next)

// Reasons of WM_SITE_CLOSE_RECORDING.
inline constexpr uint32_t kCloseReasonAccessRefused = 0x01; // access password refused on the header
inline constexpr uint32_t kCloseReasonDecodeFailed = 0x20; // decode session cannot start

// ---- Main view of QarnViewer ------------------------
// WM_USER+200: a channel drew its first picture / first transaction
// (channel, picture time or 0) -> OnFileOpenAndCommand.
inline constexpr MessageId WM_FILE_OPEN_AND_COMMAND = WM_USER + 200; // 0x4C8
// WM_USER+2000: channel requests (wParam below, lParam channel) -> OnChannelRequest.
inline constexpr MessageId WM_CHANNEL_REQUEST = WM_USER + 2000; // 0xBD0 (3024)
inline constexpr uint32_t kChannelSelect = '2'; // 50: select the channel (click)
inline constexpr uint32_t kChannelTransportState = '6'; // 54: ShowTransportState(lParam - 13)
inline constexpr uint32_t kChannelAlone = '8'; // 56: show the channel alone / back (double click)
inline constexpr uint32_t kChannelWrongPassword = '?'; // 63: protected recording's password refused
inline constexpr MessageId WM_VIDEO_DROPFILES = WM_USER + 2001; // 0xBD1: dropped files, no action
inline constexpr MessageId WM_VIEW_SENSOR = WM_USER + 2003; // 0xBD3: no action
inline constexpr MessageId WM_VIEW_REOPEN = WM_USER + 2004; // 0xBD4 (0 stored time / 1 now) -> OnReopen
inline constexpr MessageId WM_VIEW_CONTROL_STATE = WM_USER + 1005; // 0x7ED: no action
inline constexpr MessageId WM_IMAGE_DIALOG_NOTIFY = WM_USER + 30; // 0x41E: no action, returns 1
inline constexpr MessageId WM_BACKUP_NOTIFY = WM_USER + 60; // 0x43C: no action
inline constexpr MessageId WM_BACKUP_CLOSED = WM_USER + 63; // 0x43F (1087) -> UpdateTransportButtons
inline constexpr MessageId WM_STOP_ADD_PRINTER = WM_USER + 102; // 0x466: add-printer page's stop flag

// Time line, point-of-sale window and sensor-event list.
inline constexpr MessageId WM_GOTO_PACKED_TIME = 0x5220; // (SlotTime, row) -> OnGoToPackedTime, returns 1
inline constexpr MessageId WM_TOGGLE_CHANNEL = 0x5221; // (camera, title state) -> ToggleChannel, returns 1
inline constexpr MessageId WM_GOTO_EVENT_TIME = 0x5611; // (0, SlotTime) -> OnGoToEventTime, returns 0

// Transport messages other programs send to the main view; each returns 1.
inline constexpr MessageId WM_REMOTE_PLAY = 0x5608;
inline constexpr MessageId WM_REMOTE_BACK_PLAY = 0x5609;
inline constexpr MessageId WM_REMOTE_FORWARD_STEP = 0x560A;
inline constexpr MessageId WM_REMOTE_BACK_STEP = 0x560B;
inline constexpr MessageId WM_REMOTE_GO_START = 0x560C;
inline constexpr MessageId WM_REMOTE_GO_END = 0x560D;
inline constexpr MessageId WM_REMOTE_PAUSE = 0x560E;
inline constexpr MessageId WM_REMOTE_SPEED = 0x5610; // wParam slider position 0..6

// The registered message of the single-instance hand-off (RegisterWindowMessage).
inline constexpr const char* kStartMessageName = "POSCommandQarnViewer_v3.0";

// ---- Skin buttons ------------------------------------------
inline constexpr MessageId WM_SKINBUTTON_CLICK = WM_USER + 9992; // 11016 (0x2B08) (button, name)
inline constexpr MessageId WM_SKINBUTTON_REPEAT = WM_USER + 9993; // 11017 (0x2B09) (0, name)
inline constexpr MessageId WM_SKINBUTTON_RELEASE = WM_USER + 9994; // 11018 (0x2B0A) (0, name)
inline constexpr MessageId WM_SKINBUTTON_SHOW = WM_USER + 9995; // 11019 (0x2B0B) (0, SW_SHOW 5 / SW_HIDE 0)

// ---- Backup and copy pages ------------------------------
inline constexpr MessageId WM_BACKUP_DONE = 11028; // 0x2B14: the copy/burn worker finished -> OnBackupDone
inline constexpr MessageId WM_BACKUP_DEVICE_CHANGED = 11030; // 0x2B16: device change re-posted -> OnDeviceChanged
inline constexpr MessageId WM_BACKUP_FAILED = 11031; // 0x2B17: burning failed -> OnBackupFailed

// ---- Trovix and Clarifex ------------------------------------------------------------
inline constexpr MessageId WM_PROCESSING_PROGRESS = WM_USER + 2; // 1026: progress window, wParam percent
inline constexpr MessageId WM_PIPELINE_TEARDOWN = WM_USER + 1; // 1025: Clarifex dialog's pipeline teardown

// Radio-group protocol of the post-processing buttons.
inline constexpr MessageId WM_TEXTBUTTON_QUERY = 0x99A; // answered with kTextButtonAnswer
inline constexpr MessageId WM_TEXTBUTTON_UNCHECK = 0x999;
inline constexpr MessageId WM_IMAGEBUTTON_QUERY = 0x9A4; // answered with kImageButtonAnswer
inline constexpr MessageId WM_IMAGEBUTTON_UNCHECK = 0x9A3;
inline constexpr uint32_t kTextButtonAnswer = 0x43FF3232;
inline constexpr uint32_t kImageButtonAnswer = 0x43FF3234;

} // namespace qarn::platform
