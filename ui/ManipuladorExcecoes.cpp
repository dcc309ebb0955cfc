/*
 * Runs a callable, turns whatever it throws into one text and gives that text to a single
 * process-wide handler, or to the console while none is installed.
 */
#include "ManipuladorExcecoes.h"

#include <QCoreApplication>

#include "Excecao.h"

namespace {

std::function<void(const QString &)> &manipulador()
{
    static std::function<void(const QString &)> m;
    return m;
}

} // namespace

namespace ManipuladorExcecoes {

void instalar(std::function<void(const QString &)> m)
{
    manipulador() = std::move(m);
}

void executarProtegido(const std::function<void()> &evento)
{
    QString mensagem;
    try {
        evento();
        return;
    } catch (const Excecao &e) {
        // Clauses are tried in order, so this one stays ahead of the wider ones to take the text
        // from mensagem().
        mensagem = e.mensagem();
    } catch (const std::exception &e) {
        mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        mensagem = QCoreApplication::translate("ManipuladorExcecoes", "Erro desconhecido");
    }
    // Calling an empty std::function would itself throw, hence the test first.
    if (!manipulador()) {
        qWarning("%s", qPrintable(mensagem));
        return;
    }
    // The handler is the last stop: what fails in it is logged, never thrown into the event
    // loop.
    try {
        manipulador()(mensagem);
    } catch (const std::exception &e) {
        qCritical("Falha ao tratar a exceção \"%s\": %s", qPrintable(mensagem), qPrintable(MensagemDaExcecao(e)));
    } catch (...) {
        qCritical("Falha ao tratar a exceção \"%s\"", qPrintable(mensagem));
    }
}

} // namespace ManipuladorExcecoes
