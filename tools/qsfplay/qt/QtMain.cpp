// qsfplay with Qt: the player's own windows and real video windows, offscreen
// unless a platform is named (qsfplay --help).

#include "tools/qsfplay/CommandLine.h"
#include "tools/qsfplay/qt/WindowGrid.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qarn::qsfplay::PlayerWindowKind kinds[] = {{"qt", qarn::qsfplay::InstallWindowGrid}};
    return qarn::qsfplay::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, kinds);
}
