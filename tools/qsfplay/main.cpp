// qsfplay: plays a drive's archive headless (qsfplay --help).

#include "tools/qsfplay/CommandLine.h"

#include <iostream>

int main(int argc, char** argv)
{
    return qarn::qsfplay::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr);
}
