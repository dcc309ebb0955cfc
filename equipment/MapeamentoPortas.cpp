/*
 * Tries the station's own mapping first, then the COM pattern, and last takes the name as a path
 * or as an entry under /dev.
 */
#include "MapeamentoPortas.h"

#include "ConfiguracaoLocal.h"

#include <QRegularExpression>

namespace MapeamentoPortas {

QString dispositivo(const QString &nome)
{
    const QString limpo = nome.trimmed();
    if (limpo.isEmpty())
        return QString();
    const QString mapeado = ConfiguracaoLocal::dispositivoPortaSerial(limpo);
    if (!mapeado.isEmpty())
        return mapeado;
    // One to three digits without a leading zero, in either case: "com3" gives /dev/ttyS2, while
    // "COM0" falls through to /dev/COM0.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(limpo);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(m.captured(1).toInt() - 1);
    if (limpo.startsWith(QLatin1Char('/')))
        return limpo;
    return QStringLiteral("/dev/") + limpo;
}

} // namespace MapeamentoPortas
