#pragma once
// The plant's texts for the components of the windows, read from "traducaodevexpress.ini": one
// section per language, "context/source text=text" lines inside it, where context and source
// text are those Qt's own widgets ask to translate ("QPlatformTheme/Cancel=Desistir" for the
// standard Cancel button). Once active it is the translator asked first: it answers the texts
// its language holds and leaves every other text to the translators installed before it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

class TradutorComponentes : public QTranslator {
public:
    // False (and nothing changes) when the file does not exist.
    bool carregar(const QString &caminho);
    // Index counted from 0, clamped to the languages the file holds.
    void selecionarIdioma(int indice);
    void ativar();
    // Asked again before every translator installed since; nothing while inactive.
    void instalarNaFrente();

    bool ativo() const { return m_ativo; }
    QStringList idiomas() const { return m_idiomas; }
    QString idiomaAtual() const;
    QString traduzir(const QString &chave, const QString &padrao) const;

    QString translate(const char *contexto, const char *texto, const char *desambiguacao = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    // Filled on the window thread before the translator is installed; only read afterwards,
    // by whichever thread translates a text.
    QStringList m_idiomas;
    QHash<QString, QHash<QString, QString>> m_textos;
    int m_indice = -1;
    bool m_ativo = false;
};
