/*
 * Runs the shared lookup with the statement, style and result column held in public fields, then
 * hands back one value and the whole chosen row.
 */
#include "TF_PesquisaGlobal.h"

#include "ModeloConsulta.h"

#include <QTableView>

TF_PesquisaGlobal::TF_PesquisaGlobal(const QString &nome, QWidget *parent)
    : TF_PesquisaBase(nome, MontagemPesquisa::operadores(), QT_TRANSLATE_NOOP("TF_PesquisaBase", "&Localizar"), new ModeloConsulta, parent)
{
}

bool TF_PesquisaGlobal::Open(QVariant &resultado)
{
    // Cleared first, so a cancelled lookup leaves nothing of an earlier choice.
    Results.clear();
    resultado = QVariant();
    preparar(SQLPesquisa, QString(), Estilo, 1, 1);
    if (!executar())
        return false;
    resultado = valorAtual(ResultField);
    const QModelIndex atual = DBGrid1->currentIndex();
    for (int i = 0; atual.isValid() && i < modelo()->campos().size(); ++i)
        Results.insert(modelo()->campos().at(i), modelo()->valor(atual.row(), i));
    return true;
}
