/*
 * Parses an ini-style file into one table of texts per section and answers translation requests
 * from the table of the selected section. carregar fills the tables, selecionarIdioma picks one by
 * position and ativar puts the object ahead of the application's other translators; before a
 * selection and the activation, each lookup falls back. Loading leaves the selected index as it
 * was, so a selection has to follow each load.
 */
#include "TradutorComponentes.h"

#include <QCoreApplication>
#include <QFile>

bool TradutorComponentes::carregar(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Read by hand: the languages count in the order the file lists them.
    m_idiomas.clear();
    m_textos.clear();
    QString secao;
    const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
    for (QString linha : linhas) {
        linha = linha.trimmed();
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // A section listed twice keeps its first position, and its later lines join the same
            // table.
            secao = linha.mid(1, linha.size() - 2);
            if (!m_idiomas.contains(secao))
                m_idiomas << secao;
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // "QPlatformTheme/Cancel=Desistir" is cut at index 21, the first '=', so a translation may
        // contain '=' but a source text may not.
        if (!secao.isEmpty() && igual > 0 && !linha.startsWith(QLatin1Char(';')))
            m_textos[secao].insert(linha.left(igual).trimmed(), linha.mid(igual + 1));
    }
    return true;
}

void TradutorComponentes::selecionarIdioma(int indice)
{
    if (m_idiomas.isEmpty()) {
        m_indice = -1;
        return;
    }
    // With three languages, 5 becomes 2 and -4 becomes 0.
    m_indice = qBound(0, indice, static_cast<int>(m_idiomas.size()) - 1);
}

void TradutorComponentes::ativar()
{
    m_ativo = true;
    instalarNaFrente();
}

void TradutorComponentes::instalarNaFrente()
{
    // The application asks the translator installed last first.
    if (!m_ativo || !QCoreApplication::instance())
        return;
    QCoreApplication::removeTranslator(this);
    QCoreApplication::installTranslator(this);
}

QString TradutorComponentes::idiomaAtual() const
{
    return m_indice >= 0 ? m_idiomas.at(m_indice) : QString();
}

QString TradutorComponentes::traduzir(const QString &chave, const QString &padrao) const
{
    if (!m_ativo || m_indice < 0)
        return padrao;
    return m_textos.value(idiomaAtual()).value(chave, padrao);
}

QString TradutorComponentes::translate(const char *contexto, const char *texto, const char *, int) const
{
    // A null text sends the application on to the next translator.
    return traduzir(QString::fromUtf8(contexto) + QLatin1Char('/') + QString::fromUtf8(texto), QString());
}

bool TradutorComponentes::isEmpty() const
{
    return !m_ativo || m_textos.value(idiomaAtual()).isEmpty();
}
