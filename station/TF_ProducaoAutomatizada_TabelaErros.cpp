// The error-code table, shown in the report preview from the window's "Erros" button.
#include "TF_ProducaoAutomatizada.h"

#include "ListaErros.h"
#include "Relatorio.h"
#include "Rotinas.h"
#include "TF_Preview.h"

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    ListaErros::prepararConsulta(Q_ListError);
    Q_ListError.Open();
    Relatorio relatorio;
    ListaErros::montarRelatorio(Q_ListError, relatorio);
    relatorio.logotipo = RetornaLogotipoEmpresa(); // none: the header prints without it
    relatorio.emissao = RetornaDataServidor().data();
    TF_Preview preview(this);
    preview.Execute(relatorio);
}
