#pragma once
// The command line of every program around the station (host, label screens, simulators):
// one vocabulary of Portuguese option names, each also accepted under the older spellings
// scripts already use (--port for --porta, --file for --arquivo...), and errors that name
// the option in one line. Parsing needs no application object, so --ajuda and a wrong
// option answer before any display is opened.
#include <QByteArray>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

class LinhaComando {
public:
    // uso: the text --ajuda prints (and wrong options repeat).
    explicit LinhaComando(QString uso);

    // nome without dashes; the vocabulary's older spellings of it are added by themselves.
    void comValor(const QString &nome);
    void semValor(const QString &nome);

    // args as QCoreApplication::arguments(), program name first. Positional arguments are
    // refused unless avulsosPermitidos.
    bool interpretar(const QStringList &args, QString *erro, bool avulsosPermitidos = false);

    bool ajuda() const;
    bool definida(const QString &nome) const;
    QString valor(const QString &nome) const;
    QStringList valores(const QString &nome) const; // every time it was given, in order
    QStringList avulsos() const { return m_parser.positionalArguments(); }
    const QString &uso() const { return m_uso; }

    // The value when the option was given; saida is left alone otherwise.
    void texto(const QString &nome, QString &saida) const;
    bool inteiro(const QString &nome, int minimo, int maximo, int &saida, QString *erro) const;

    // Every name an option answers to, canonical first (for tests and usage texts).
    static QStringList nomes(const QString &nome);

private:
    QCommandLineParser m_parser;
    QString m_uso;
};
