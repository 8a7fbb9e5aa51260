#include "Viewer/shell/commands/ProgramStarter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qarn::commands {
namespace {

namespace fs = std::filesystem;

// A stub program in a folder whose name a shell would split and run: it
// records its arguments, then waits for a line on a pipe.
TEST(ProgramStarter, StartsTheProgramItselfWithItsArgumentsAsGiven)
{
    const std::string marker = "qarn_starter_marker_" + std::to_string(::getpid());
    const fs::path folder = fs::temp_directory_path() / ("qarn starter;touch " + marker + ";");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path stub = folder / "stub";
    std::ofstream(stub) << "#!/bin/sh\n"
                           "dir=$(dirname \"$0\")\n"
                           "printf '%s|' \"$#\" \"$@\" > \"$dir/args.tmp\"\n"
                           "mv \"$dir/args.tmp\" \"$dir/args\"\n"
                           "read line < \"$dir/pipe\"\n";
    fs::permissions(stub, fs::perms::owner_all);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    ChildProgramStarter starter;
    const auto id = starter.Start(stub, {"20240105\\0", "two words", "$HOME"});
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(starter.IsRunning(*id));
    {
        // Opening the pipe waits for the stub to read it: its arguments are written.
        std::ofstream pipe(folder / "pipe");
        pipe << "go\n";
    }
    std::ifstream args(folder / "args");
    std::string recorded;
    std::getline(args, recorded);
    EXPECT_EQ(recorded, "3|20240105\\0|two words|$HOME|");
    EXPECT_FALSE(fs::exists(fs::current_path() / marker));
    EXPECT_FALSE(fs::exists(folder.parent_path() / marker));

    EXPECT_FALSE(starter.Start(folder / "missing", {}).has_value());
    EXPECT_FALSE(starter.Start("", {}).has_value());
    fs::remove_all(folder);
}

} // namespace
} // namespace qarn::commands
