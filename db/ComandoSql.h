#pragma once
// A statement text taken apart once: named parameters ":name" become the server's
// positional "$n" (a repeated name reuses its number), "::" stands for one literal colon,
// and nothing inside quotes or comments is touched.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

struct ComandoSql {
    QByteArray textoServidor;   // UTF-8, with $1..$n
    QStringList nomes;          // parameter names in $ order, as first written

    static ComandoSql analisar(const QString &texto);
    // Cached by text: the module runs the same few hundred texts over and over.
    static std::shared_ptr<const ComandoSql> obter(const QString &texto);
};
