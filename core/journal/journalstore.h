#pragma once

#include "journalrecord.h"
#include "provisioneddevice.h"

#include <QSqlDatabase>
#include <QString>

// One connection to a journal database, the local SQLite file or the shared PostgreSQL, and
// every statement the journal runs on it. Like its connection it belongs to the thread that
// made it.
class JournalStore
{
public:
    // Which records a query looks at: all of them, or only those kept for the shared store.
    enum class Scope { All, Outbox };

    static constexpr int connectTimeoutS = 3;
    static constexpr int statementTimeoutMs = 10 * 1000;

    explicit JournalStore(const QString &connectionName);
    ~JournalStore();
    JournalStore(const JournalStore &) = delete;
    JournalStore &operator=(const JournalStore &) = delete;

    // Opens (and creates or migrates) the SQLite file. With create false a missing file is not
    // made: false with an empty *error.
    bool openLocal(const QString &path, int busyTimeoutMs, bool create, QString *error);
    // Opens the PostgreSQL database of a "postgresql://user[:password]@host[:port]/db" address.
    bool openShared(const QString &url, QString *error);
    bool isOpen() const;
    void close();

    // Stores a record in one transaction. A record whose uid is already there is left alone
    // (true): sending the same record twice never makes two.
    bool insert(const JournalRecord &record, bool outbox, QString *error);

    // Jobs of one device (every device when serial is empty) since a moment (any time when
    // invalid), newest first, with their changes but without the configuration.
    QList<JournalRecord> jobs(const QString &serial, const QDateTime &since, Scope scope,
                              QString *error);
    // One job with its changes and configuration; false when there is none (error empty).
    bool job(qint64 id, Scope scope, JournalRecord *out, QString *error);
    // The earliest job of the device at or after a moment that kept the configuration before
    // it: what the device held at that moment.
    bool firstConfigSince(const QString &serial, const QDateTime &moment, Scope scope,
                          JournalRecord *out, QString *error);
    // Successful provisioning jobs since a moment, oldest first.
    QList<ProvisionedDevice> provisioned(const QDateTime &since, Scope scope, QString *error);
    // The oldest records waiting for the shared store, whole.
    QList<JournalRecord> outbox(int limit, QString *error);
    bool removeFromOutbox(const QString &uid, QString *error);

    // The address without its password, for messages.
    static QString displayUrl(const QString &url);

private:
    bool prepareOpened(QString *error);
    bool loadChanges(QList<JournalRecord> *jobs, const QString &where, const QVariantList &binds,
                     QString *error);

    QSqlDatabase db;
    QString name;
};
