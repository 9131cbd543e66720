/*
 * Runs both test classes in turn and ORs their results, so a failure in either makes the status
 * non-zero.
 */
#include "test_workspace.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        WorkspaceTargetTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        OnboardingStateTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
