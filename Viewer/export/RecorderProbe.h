#pragma once
// Whether the recorder runs on this machine: the user value "RecorderProbe"
// (current user, "Software\QarnTech\Qarn"), read again at every call, so a
// recorder that starts or stops while the programs run is seen at once.

namespace qarn::exporting {

bool IsRecorderRunningNow();

} // namespace qarn::exporting
