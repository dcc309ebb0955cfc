#pragma once
#include "HostOptions.h"

#include <QString>

typedef struct pg_conn PGconn;

// The ERP's own database session, which the module borrows.
class HostSession {
public:
    HostSession() = default;
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    bool connect(const HostOptions &opcoes, QString *erro);
    // The "*BDE*" rows the module reads and consumes in DBSync.
    bool writeSessionParameters(const HostOptions &opcoes, QString *erro);
    void *handle() const { return m_conn; }

private:
    bool exec(const char *sql, QString *erro, int nParams = 0, const char *const *valores = nullptr);
    PGconn *m_conn = nullptr;
};
