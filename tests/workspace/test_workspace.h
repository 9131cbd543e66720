/*
 * Declares the two test classes that the runner executes, together with the metatypes and the
 * target comparison their sources share. QTest runs the private slots in order and feeds a slot
 * from the one with the same name plus _data.
 */
#pragma once

#include "workspace/workspace_target.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

// addColumn and QFETCH need these for targets and optional texts.
Q_DECLARE_METATYPE(tarvo::WorkspaceTarget)
Q_DECLARE_METATYPE(std::optional<QString>)

// Targets have no equality of their own; tests compare them field by field.
inline void compareTargets(const tarvo::WorkspaceTarget& actual,
                           const tarvo::WorkspaceTarget& expected) {
    // By default a mismatch returns from here only, so the calling test runs on, marked as failed.
    QCOMPARE(actual.kind, expected.kind);
    QCOMPARE(actual.id, expected.id);
    QCOMPARE(actual.name, expected.name);
    QCOMPARE(actual.host, expected.host);
    QCOMPARE(actual.homePath, expected.homePath);
    QCOMPARE(actual.slug, expected.slug);
    QCOMPARE(actual.subtitle, expected.subtitle);
}

class WorkspaceTargetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void privateSpace_data();
    void privateSpace();
    void org();
    void fromPrefs_data();
    void fromPrefs();
    void prefsRoundTrip();
    void withHost_data();
    void withHost();
    void remappedForEnvironment();
};

class OnboardingStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void emptyStoreLoadsDefaults();
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void workspaceDefaultsOnLoad_data();
    void workspaceDefaultsOnLoad();
    void incompleteWorkspaceIgnored_data();
    void incompleteWorkspaceIgnored();
    void saveRemovesStaleOptionalKeys();
    void saveWithoutWorkspaceRemovesAllKeys();
    void saveWritesInOrder();
    void unwritableStoreFailsSave();
    void unreadableStoreFailsLoad();
    void copyWithKeepsUnsetFields();

private:
    QString storePath() const;
    // Owns the current test's directory; init() replaces it.
    std::unique_ptr<QTemporaryDir> dir_;
};
