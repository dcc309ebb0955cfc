/*
 * Runs poppler's command-line tools on a PDF and turns their output into text, a page count and a
 * picture count. The three functions go through executar, which gives an empty string on failure,
 * and each turns that into its own failure value.
 */
#include "TextoPdf.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString executar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    // waitForFinished is also false when the program could not start; the kill matters for one
    // still running after 30 seconds.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s falhou: %s", qPrintable(programa), p.readAllStandardError().constData());
        p.kill();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

namespace TextoPdf {

QString texto(const QString &arquivo, int primeiraPagina, int ultimaPagina)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (primeiraPagina > 0)
        args << QStringLiteral("-f") << QString::number(primeiraPagina);
    if (ultimaPagina > 0)
        args << QStringLiteral("-l") << QString::number(ultimaPagina);
    // Ligatures ("ﬁ") come back as their letters.
    return executar(QStringLiteral("pdftotext"), args << arquivo << QStringLiteral("-")).normalized(QString::NormalizationForm_KC);
}

int paginas(const QString &arquivo)
{
    const QString info = executar(QStringLiteral("pdfinfo"), {arquivo});
    const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int imagens(const QString &arquivo)
{
    const QString lista = executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivo});
    // Empty means failure, as the tool prints its headers even for a PDF without pictures: 2 lines
    // give 0, 5 lines give 3.
    if (lista.isEmpty())
        return -1;
    // Two header lines, then one line per picture.
    return int(lista.trimmed().split(QLatin1Char('\n')).size()) - 2;
}

} // namespace TextoPdf
