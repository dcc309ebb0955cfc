#pragma once
// The whole result of one statement, read from the server before the connection is let go.
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class Resultado {
public:
    ~Resultado();
    Resultado(const Resultado &) = delete;
    Resultado &operator=(const Resultado &) = delete;

    int linhas() const;
    int colunas() const;
    int linhasAfetadas() const;
    QString nomeColuna(int coluna) const;
    // Case-insensitive, as the ERP's column names are; -1 when absent.
    int indiceColuna(const QString &nome) const;
    bool nulo(int linha, int coluna) const;
    QVariant valor(int linha, int coluna) const;

private:
    friend class TDatabase;
    explicit Resultado(void *resultadoPg);
    void *m_res; // the client library's result, owned
    QHash<QString, int> m_indices;
};
