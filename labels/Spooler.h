#pragma once
// Jobs for the system's print service: printers by name, raw or text jobs, job errors by code.
// Every stage reports success; on failure ultimoErro() holds the service's error code.
#include <QByteArray>
#include <QString>

class Spooler {
public:
    enum class Formato { Bruto, Texto };

    // The print service's "not found" status, given when the printer asked for is not installed.
    static constexpr int kImpressoraAusente = 1030;

    // Empty when no default printer is set.
    static QString impressoraPadrao();
    // The first printer, in the service's order, whose upper-cased name contains the upper-cased
    // filter; the default printer when none matches or the filter is empty.
    static QString localizarImpressora(const QString &filtro);
    static bool existe(const QString &impressora);

    Spooler(const QString &impressora, Formato formato);
    ~Spooler(); // a job left unfinished is cancelled, so no half label stays queued
    Spooler(const Spooler &) = delete;
    Spooler &operator=(const Spooler &) = delete;

    bool criarTrabalho(const QString &titulo);
    bool enviar(const QByteArray &dados);
    // Hands the job over to be printed.
    bool concluir();
    // The three stages at once.
    bool imprimir(const QString &titulo, const QByteArray &dados);
    int ultimoErro() const { return m_erro; }

private:
    QString m_impressora;
    Formato m_formato;
    int m_trabalho = 0;
    bool m_documentoAberto = false;
    int m_erro = 0;
};
