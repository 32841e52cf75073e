#pragma once

#include <QString>

// Where and how the device journal keeps its records. Read from settings.conf by the front ends
// (group "Journal"); tests build one by hand.
struct JournalOptions
{
    static constexpr int defaultRetryIntervalMs = 60 * 1000;
    static constexpr int defaultBusyTimeoutMs = 5 * 1000;

    bool enabled = true; // Journal/Enabled
    // The SQLite file: the default store, and the outbox of a shared store. Journal/Path, else
    // journal.sqlite among the user's files (beside the executable in a portable copy).
    QString localPath;
    // The shared store, "postgresql://user[:password]@host[:port]/db" (Journal/Url); empty: the
    // local file is the journal. Without a password libpq looks in ~/.pgpass.
    QString sharedUrl;
    // How often records kept for the shared store are sent again (Journal/RetryIntervalMs).
    int retryIntervalMs = defaultRetryIntervalMs;
    // How long a write waits for a database another program holds before the record is kept
    // for later (Journal/BusyTimeoutMs).
    int busyTimeoutMs = defaultBusyTimeoutMs;
    // Filled by the journal when empty; tests give them to play several stations.
    QString station;
    QString user;

    static JournalOptions fromSettings();
    static QString defaultLocalPath();
};
