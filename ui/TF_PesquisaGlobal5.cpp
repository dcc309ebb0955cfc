/*
 * Runs the shared lookup, passing on the caller's ordering column, and delivers the picked value
 * as return value and through the reference.
 */
#include "TF_PesquisaGlobal5.h"

#include "ModeloConsulta.h"

TF_PesquisaGlobal5::TF_PesquisaGlobal5(const QString &nome, QWidget *parent)
    : TF_PesquisaBase(nome, MontagemPesquisa::operadores(), QT_TRANSLATE_NOOP("TF_PesquisaBase", "&Localizar"), new ModeloConsulta, parent)
{
}

QVariant TF_PesquisaGlobal5::Open(const QString &sql, int campoResultado, QVariant &resultado, const QString &colunaOrdem,
                                  bool estilo, int operadorPadrao, int campoPadrao)
{
    // Reset before the dialog runs, so cancelling returns Null and not the variable's old content.
    resultado = QVariant();
    preparar(sql, colunaOrdem, estilo, operadorPadrao, campoPadrao);
    if (executar())
        resultado = valorAtual(campoResultado);
    return resultado;
}
