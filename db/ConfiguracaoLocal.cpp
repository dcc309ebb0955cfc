/*
 * Reads per-machine settings from one INI file, whose path is resolved again on each call. A
 * missing file is not an error for the readers: they fall back to the given default, an empty
 * string or the formats already in force, and problemaArquivo is what turns that situation into a
 * message.
 */
#include "ConfiguracaoLocal.h"

#include "FormatoLocal.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString ConfiguracaoLocal::caminhoArquivo()
{
    const QString caminho = qEnvironmentVariable("ORVEX_STATION_INI");
    if (!caminho.isEmpty())
        return caminho;
    return QDir::homePath() + QStringLiteral("/.config/orvex/station.ini");
}

// Returns an empty string when the file is usable.
QString ConfiguracaoLocal::problemaArquivo()
{
    const QString caminho = caminhoArquivo();
    const QFileInfo info(caminho);
    QString motivo;
    if (!info.exists())
        motivo = QStringLiteral("não existe");
    else if (info.isDir())
        motivo = QStringLiteral("é uma pasta");
    else if (!info.isReadable())
        motivo = QStringLiteral("não pode ser lido");
    else
        return QString();
    return QStringLiteral("Arquivo de configurações locais %1 %2; valem os valores padrão").arg(caminho, motivo);
}

QVariant ConfiguracaoLocal::valor(const QString &chave, const QVariant &padrao)
{
    QSettings arquivo(caminhoArquivo(), QSettings::IniFormat);
    return arquivo.value(chave, padrao);
}

QString ConfiguracaoLocal::dispositivoPortaSerial(const QString &nome)
{
    QSettings arquivo(caminhoArquivo(), QSettings::IniFormat);
    arquivo.beginGroup(QStringLiteral("portas_seriais"));
    // INI keys are case-sensitive here, but the ERP upper-cases its port names and people do not.
    const QStringList chaves = arquivo.childKeys();
    // The first key that matches wins, so " COM1 " finds an entry written com1. An empty result
    // means either no entry or a blank one.
    for (const QString &chave : chaves) {
        if (chave.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return arquivo.value(chave).toString().trimmed();
    }
    return QString();
}

void ConfiguracaoLocal::aplicarFormatos()
{
    QSettings arquivo(caminhoArquivo(), QSettings::IniFormat);
    FormatoLocal &f = FormatoLocal::atual();
    const QString decimal = arquivo.value(QStringLiteral("formatos/separador_decimal")).toString();
    const QString milhar = arquivo.value(QStringLiteral("formatos/separador_milhar")).toString();
    // Missing or longer text leaves the current separator alone. A comma must be quoted in the
    // INI, since QSettings reads a bare one as a list, which toString turns into empty text.
    if (decimal.size() == 1)
        f.separadorDecimal = decimal.at(0);
    if (milhar.size() == 1)
        f.separadorMilhar = milhar.at(0);
}
