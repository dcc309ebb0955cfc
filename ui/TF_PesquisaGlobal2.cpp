/*
 * Gives the shared dialog a reordered operator list and delivers the picked value twice, as return
 * value and through the reference.
 */
#include "TF_PesquisaGlobal2.h"

#include "ModeloConsulta.h"

namespace {

QStringList operadoresContendoPrimeiro()
{
    QStringList lista = MontagemPesquisa::operadores();
    // The name must be in the list, since move() needs a valid index. In front, it is what
    // operadorPadrao 1 selects.
    lista.move(lista.indexOf(QStringLiteral("Contendo")), 0);
    return lista;
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(const QString &nome, QWidget *parent)
    : TF_PesquisaBase(nome, operadoresContendoPrimeiro(), QT_TRANSLATE_NOOP("TF_PesquisaBase", "&Pesquisar"), new ModeloConsulta, parent)
{
}

QVariant TF_PesquisaGlobal2::Open(const QString &sql, int campoResultado, QVariant &resultado, bool estilo,
                                  int operadorPadrao, int campoPadrao)
{
    resultado = QVariant();
    preparar(sql, QString(), estilo, operadorPadrao, campoPadrao);
    if (executar())
        resultado = valorAtual(campoResultado);
    return resultado;
}
