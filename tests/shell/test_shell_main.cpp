#include "on_device_intelligence_test.h"
#include "shell_logic_test.h"
#include "workspace_shell_page_test.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    {
        tarvo::ShellLogicTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        tarvo::WorkspaceShellPageTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        tarvo::OnDeviceIntelligenceTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}
