/*
 * Collects log lines in memory and appends them to a file per station and day. acrescentar fills
 * one buffer that holds lines of a single day; a change of day, a full buffer, a call from outside
 * or the destructor sends it through flush. flush has abrirDia switch to the right file, which
 * also clears out old ones, and then writes the whole batch. Failures on that path end in falhou,
 * which speaks once and stays silent until a write succeeds.
 */
#include "ArquivoMonitoragem.h"

#include "ConfiguracaoLocal.h"
#include "Excecao.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Past this the lines go out at once instead of waiting for the next flush.
constexpr qsizetype kLimiteBuffer = 256 * 1024;

QString pastaEstadoUsuario()
{
    // A relative path is ignored, as the XDG base directory specification asks; it would make the
    // folder depend on the working directory.
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

// The station's name comes from the environment (the remote client's name): only letters,
// digits and dashes reach the file name, so no name can point outside the folder.
QString prefixoSeguro(const QString &estacao)
{
    QString prefixo;
    // Only ASCII ranges pass, so accented letters are replaced too: "Linha 3/A" becomes
    // "Linha_3_A". A name that is empty after trimming gives "estacao".
    for (const QChar c : estacao.trimmed()) {
        const bool permitido = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-');
        prefixo += permitido ? c : QLatin1Char('_');
    }
    return prefixo.isEmpty() ? QStringLiteral("estacao") : prefixo;
}

} // namespace

ArquivoMonitoragem::Configuracao ArquivoMonitoragem::configuracaoLocal()
{
    Configuracao c;
    c.pasta = ConfiguracaoLocal::valor(QStringLiteral("monitoragem/pasta")).toString().trimmed();
    if (c.pasta.isEmpty())
        c.pasta = pastaEstadoUsuario() + QStringLiteral("/orvex/monitoragem");
    bool ok = false;
    const int dias = ConfiguracaoLocal::valor(QStringLiteral("monitoragem/dias_mantidos")).toInt(&ok);
    // Text that is no number, zero and negative values all fall back to the default. Zero would
    // put the limit in removerAntigos on the day being opened and delete every earlier file.
    c.diasMantidos = ok && dias > 0 ? dias : kDiasMantidosPadrao;
    return c;
}

ArquivoMonitoragem::ArquivoMonitoragem(const Configuracao &configuracao, const QString &estacao, AvisoFalha aviso)
    : m_configuracao(configuracao), m_prefixo(prefixoSeguro(estacao)), m_aviso(std::move(aviso))
{
}

// A failure in this last write still calls m_aviso, so whatever the callback uses must outlive
// this object.
ArquivoMonitoragem::~ArquivoMonitoragem() { flush(); }

QString ArquivoMonitoragem::caminhoDoDia(const QDate &dia) const
{
    return QDir(m_configuracao.pasta)
        .filePath(m_prefixo + QLatin1Char('_') + dia.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

void ArquivoMonitoragem::acrescentar(const QString &linha, const QDateTime &quando)
{
    const QDate dia = quando.date();
    // One date serves the whole buffer, so the lines already in it must leave before m_diaBuffer
    // changes. flush empties the buffer even when it fails, so the days never mix.
    if (!m_buffer.isEmpty() && dia != m_diaBuffer)
        flush();
    m_diaBuffer = dia;
    m_buffer += linha.toUtf8();
    m_buffer += '\n';
    if (m_buffer.size() >= kLimiteBuffer)
        flush();
}

void ArquivoMonitoragem::flush()
{
    if (m_buffer.isEmpty())
        return;
    // Lines that cannot be written are dropped: the window still shows them, the failure is
    // told, and a station running for days must not grow without bound.
    const QByteArray dados = std::exchange(m_buffer, QByteArray());
    if (!abrirDia(m_diaBuffer))
        return;
    // write may only fill QFile's own buffer; flushing here brings out errors such as a full disk
    // while they can still be told.
    if (m_arquivo.write(dados) != dados.size() || !m_arquivo.flush()) {
        falhou(QString(), m_arquivo.errorString());
        m_arquivo.close();
        // With no day open, the next flush goes through abrirDia again, which recreates the folder
        // if needed and reopens the file.
        m_diaAberto = QDate();
        return;
    }
    m_falhaAvisada = false;
}

bool ArquivoMonitoragem::abrirDia(const QDate &dia)
{
    if (m_arquivo.isOpen() && m_diaAberto == dia)
        return true;
    m_arquivo.close();
    m_diaAberto = QDate();
    // The name can only be changed on a closed file. It is set before the folder is created
    // because falhou takes the path for its message from m_arquivo.
    m_arquivo.setFileName(caminhoDoDia(dia));
    if (!QDir().mkpath(m_configuracao.pasta)) {
        falhou(QStringLiteral("não foi possível criar a pasta"));
        return false;
    }
    if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Append)) {
        falhou(QString(), m_arquivo.errorString());
        return false;
    }
    m_diaAberto = dia;
    // Reached only when a file has just been opened, so the folder is not listed on every flush.
    removerAntigos(dia);
    return true;
}

void ArquivoMonitoragem::removerAntigos(const QDate &hoje)
{
    // With 30 days kept and the file of 31 May being opened, the limit is 1 May: that day's file
    // stays and 30 April's goes.
    const QDate limite = hoje.addDays(-m_configuracao.diasMantidos);
    // The wildcard below is looser than this pattern: for the prefix "L1" it also lists the files
    // of a station "L1_B". Requiring the date right after the prefix keeps those from being
    // deleted.
    const QRegularExpression nome(QLatin1Char('^') + QRegularExpression::escape(m_prefixo)
                                  + QStringLiteral("_(\\d{4}-\\d{2}-\\d{2})\\.log$"));
    QDir pasta(m_configuracao.pasta);
    const QStringList arquivos = pasta.entryList({m_prefixo + QStringLiteral("_*.log")}, QDir::Files);
    for (const QString &arquivo : arquivos) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (!m.hasMatch())
            continue;
        const QDate dia = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        // Digits in the right places may still form no date, such as month 13. An invalid QDate
        // sorts before any valid one, so without the check that file would be removed.
        if (dia.isValid() && dia < limite && !pasta.remove(arquivo))
            qWarning("Log de monitoragem antigo não removido: %s", qPrintable(pasta.filePath(arquivo)));
    }
}

void ArquivoMonitoragem::falhou(const QString &motivo, const QString &textoSistema)
{
    if (m_falhaAvisada)
        return;
    m_falhaAvisada = true;
    QString texto = QStringLiteral("Falha ao gravar o log de monitoragem em ") + m_arquivo.fileName();
    if (!motivo.isEmpty())
        texto += QStringLiteral(": ") + motivo;
    if (!textoSistema.isEmpty())
        texto = ComTextoDoSistema(texto, textoSistema);
    qWarning("%s", qPrintable(texto));
    // The callback may be empty, and calling an empty std::function throws.
    if (m_aviso)
        m_aviso(texto);
}
