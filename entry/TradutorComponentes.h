#pragma once
// Translations of the grid and editor texts, read from "traducaodevexpress.ini": one section
// per language, "key=text" lines inside it.
#include <QHash>
#include <QString>
#include <QStringList>

class TradutorComponentes {
public:
    // False (and nothing changes) when the file does not exist.
    bool carregar(const QString &caminho);
    // Index counted from 0, clamped to the languages the file holds.
    void selecionarIdioma(int indice);
    void ativar() { m_ativo = true; }

    bool ativo() const { return m_ativo; }
    QStringList idiomas() const { return m_idiomas; }
    QString idiomaAtual() const;
    QString traduzir(const QString &chave, const QString &padrao) const;

private:
    QStringList m_idiomas;
    QHash<QString, QHash<QString, QString>> m_textos;
    int m_indice = -1;
    bool m_ativo = false;
};
