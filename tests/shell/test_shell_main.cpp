/*
 * Runs the shell's test objects one after another in a single process and returns the sum of their
 * failures, so zero means that all passed.
 */
#include "test_on_device_intelligence.h"
#include "test_shell_logic.h"
#include "test_shell_page_state.h"
#include "test_workspace_shell_page.h"

#include <QApplication>
#include <QTest>

int main(int argc, char** argv) {
    // Has to exist before the tests, because ShellLogicTest builds a widget.
    QApplication app(argc, argv);
    int failures = 0;
    {
        tarvo::ShellLogicTest test;
        failures += QTest::qExec(&test, argc, argv);
    }
    {
        tarvo::ShellPageStateTest test;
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
