// qsfexport: exports a span of one camera headless (qsfexport --help).

#include "tools/qsfexport/ExportCommand.h"
#include "tools/qsfexport/OwnCopyCommand.h"

#include <exception>
#include <iostream>

// The exit code is 2 for a command line that is empty or cannot be parsed, 3 for an exception, and
// otherwise whatever RunOwnCopy or RunExport returns.
int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.empty() || args[0] == "--help" || args[0] == "-h") {
            std::cout << qsfexport::kUsage << qsfexport::kOwnUsage;
            // An empty command line prints the same help as --help but counts as a mistake, so a
            // script that lost its arguments does not see success.
            return args.empty() ? 2 : 0;
        }
        std::string error;
        // Tested before ParseCommandLine, so that a command line meant for the own copy is parsed
        // by its own rules and its errors come with its own usage text.
        if (qsfexport::WantsOwnCopy(args)) {
            const auto own = qsfexport::ParseOwnCopyLine(args, &error);
            if (!own) {
                std::cerr << "qsfexport: " << error << "\n" << qsfexport::kOwnUsage;
                return 2;
            }
            return qsfexport::RunOwnCopy(*own, std::cout, std::cerr);
        }
        const std::optional<qsfexport::Options> options = qsfexport::ParseCommandLine(args, &error);
        if (!options) {
            std::cerr << "qsfexport: " << error << "\n" << qsfexport::kUsage;
            return 2;
        }
        return qsfexport::RunExport(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "qsfexport: " << e.what() << '\n';
        return 3;
    }
}
