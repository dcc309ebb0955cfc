#pragma once
// Statement texts of the label request checks. QuantidadePcRestante is also the station's
// piece-balance statement: the station and the label thread must judge a box's pieces against
// the raw material by the same rule, so the text lives here once.
#include <QStringList>

namespace ConsultasValidacao {

// Pieces an order item may still box against the raw material that entered its order
// (QUANTIDADE_PC_RESTANTE); parameters ID_ITEM_TABELA_PCP and CODIGO_PRODUTO.
QStringList QuantidadePcRestante();

// State and manual production of an order item of a product.
QStringList SituacaoItem();
// Boxes already recorded for an order item, with its planned quantity plus tolerance.
QStringList ProducaoItem();
QStringList ConcluirItem();
QStringList DiasFuturosEstoque();
QStringList SituacaoOrdem();
QStringList MateriaPrimaRendimento();
// Return balances of the production orders of an order, largest first.
QStringList SaldoRetorno();
QStringList SaldoRastreio();

} // namespace ConsultasValidacao
