#include "ParPty.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

ParPty::ParPty(const QString &pasta, const QString &nome)
    : estacao(pasta + QLatin1Char('/') + nome + QStringLiteral("-estacao")),
      equipamento(pasta + QLatin1Char('/') + nome + QStringLiteral("-equipamento"))
{
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + estacao,
                                            QStringLiteral("pty,raw,echo=0,link=") + equipamento});
}

bool ParPty::pronto()
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 5000) {
        if (QFile::exists(estacao) && QFile::exists(equipamento))
            return true;
        QThread::msleep(10);
    }
    return false;
}

void ParPty::encerrar()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.kill();
    m_socat.waitForFinished(3000);
    // Killed, socat leaves its links behind; a pair started again on these names must not be
    // taken for ready before it made its own.
    QFile::remove(estacao);
    QFile::remove(equipamento);
}
