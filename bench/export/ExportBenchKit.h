#pragma once
// What the export benches share: the median of runs and a page that
// answers no question and shows nothing.

#include "Viewer/export/PartialSave.h"

#include <algorithm>
#include <vector>

namespace exportbench {

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

class BenchPage : public qarn::exporting::IExportPage {
public:
    class Quiet : public qarn::platform::Prompter {
    public:
        int MessageBox(const std::string&, const std::string&, unsigned) override { return 2; }
        void PostMessageBox(std::string, std::string, unsigned) override {}
        qarn::platform::PasswordEntry AskPassword(int) override { return {}; }
    } quiet;
    qarn::platform::Prompter& Prompter() override { return quiet; }
    void SetProgress(int) override {}
    SlotTime Now() override { return 0; }
};

} // namespace exportbench
