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
        mensagem = e.mensagem();
    } catch (const std::exception &e) {
        mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        mensagem = QCoreApplication::translate("ManipuladorExcecoes", "Erro desconhecido");
    }
    if (manipulador())
        manipulador()(mensagem);
    else
        qWarning("%s", qPrintable(mensagem));
}

} // namespace ManipuladorExcecoes
