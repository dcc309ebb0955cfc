<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>FaixaEstado</name>
    <message>
        <source>EM PRODUÇÃO</source>
        <translation>RUNNING</translation>
    </message>
    <message>
        <source>AGUARDANDO LIGAÇÃO</source>
        <translation>WAITING FOR A LINK</translation>
    </message>
    <message>
        <source>PARADO</source>
        <translation>STOPPED</translation>
    </message>
</context>
<context>
    <name>FraseParada</name>
    <message>
        <source>O controlador da esteira desconectou antes de receber a resposta &quot;%1&quot;</source>
        <translation>The conveyor controller disconnected before receiving the reply &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação</source>
        <translation>No connection to the database; it will be tried again at the next operation</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados caiu e foi restabelecida; a operação em andamento foi interrompida</source>
        <translation>The database connection dropped and was re-established; the operation under way was interrupted</translation>
    </message>
    <message>
        <source>O banco de dados recusou a operação</source>
        <translation>The database refused the operation</translation>
    </message>
    <message>
        <source>Leitura recusada: o campo %1 &apos;%2&apos; não é um número inteiro</source>
        <translation>Reading refused: the field %1 '%2' is not a whole number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um peso válido</source>
        <translation>'%1' is not a valid weight</translation>
    </message>
    <message>
        <source>Etiqueta não impressa</source>
        <translation>Label not printed</translation>
    </message>
    <message>
        <source>Erro desconhecido</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>reinício automático não concluído: %1</source>
        <translation>automatic restart not completed: %1</translation>
    </message>
    <message>
        <source>Parada por erro às %1: %2</source>
        <translation>Stopped by an error at %1: %2</translation>
    </message>
    <message>
        <source>%1 (o sistema informou: %2)</source>
        <translation>%1 (the system said: %2)</translation>
    </message>
</context>
<context>
    <name>Impressora</name>
    <message>
        <source>nenhuma impressora informada</source>
        <translation>no printer set</translation>
    </message>
    <message>
        <source>nenhuma impressora instalada com &quot;Generic&quot; no nome</source>
        <translation>no printer installed with &quot;Generic&quot; in its name</translation>
    </message>
    <message>
        <source>nenhuma impressora padrão instalada</source>
        <translation>no default printer installed</translation>
    </message>
    <message>
        <source>endereço de impressora inválido &quot;%1&quot;</source>
        <translation>invalid printer address &quot;%1&quot;</translation>
    </message>
    <message>
        <source>dispositivo inexistente &quot;%1&quot;</source>
        <translation>no such device &quot;%1&quot;</translation>
    </message>
    <message>
        <source>sem permissão de escrita em &quot;%1&quot;</source>
        <translation>no write permission on &quot;%1&quot;</translation>
    </message>
    <message>
        <source>dispositivo ou pasta inexistente &quot;%1&quot;</source>
        <translation>no such device or folder &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ListaErros</name>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP error table</translation>
    </message>
    <message>
        <source>Exemplos de leitura: C = dígito do código do produto, S = dígito da pré-etiqueta,</source>
        <translation>Sample readings: C = product code digit, S = pre-label digit,</translation>
    </message>
    <message>
        <source>T = tipo, P = dígito da quantidade de peças</source>
        <translation>T = type, P = piece count digit</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Leitura PLC (tags)</source>
        <translation>PLC reading (tags)</translation>
    </message>
    <message>
        <source>Leitura PLC (texto)</source>
        <translation>PLC reading (text)</translation>
    </message>
</context>
<context>
    <name>ManipuladorExcecoes</name>
    <message>
        <source>Erro desconhecido</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>ModeloMainTable</name>
    <message>
        <source>Registro</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Box no.</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>Modulo</name>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date and time differ too much from this computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>MontagemPesquisa</name>
    <message>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
</context>
<context>
    <name>PainelProducao</name>
    <message>
        <source>Última caixa</source>
        <translation>Last box</translation>
    </message>
    <message>
        <source>Caixas hoje</source>
        <translation>Boxes today</translation>
    </message>
    <message>
        <source>Kg líquidos hoje</source>
        <translation>Net kg today</translation>
    </message>
    <message>
        <source>Caixas por minuto (últimos 10 min)</source>
        <translation>Boxes per minute (last 10 min)</translation>
    </message>
    <message>
        <source>Erros hoje</source>
        <translation>Errors today</translation>
    </message>
    <message>
        <source>Ordem de produção / item</source>
        <translation>Production order / item</translation>
    </message>
    <message>
        <source>Produzido</source>
        <translation>Produced</translation>
    </message>
    <message>
        <source>Restante</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>Peso na balança</source>
        <translation>Weight on the scale</translation>
    </message>
    <message>
        <source>Falha sem mensagem</source>
        <translation>Failure without a message</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>OP %1 / item %2</source>
        <translation>Order %1 / item %2</translation>
    </message>
    <message>
        <source>%1 cx</source>
        <translation>%1 boxes</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>Relatorio</name>
    <message>
        <source>Emissão: </source>
        <translation>Issued: </translation>
    </message>
    <message>
        <source>Pag.: </source>
        <translation>Page: </translation>
    </message>
    <message>
        <source>Orvex - Produção Automatizada</source>
        <translation>Orvex - Automated production</translation>
    </message>
</context>
<context>
    <name>RotinasPorta</name>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured port &quot;%1&quot; does not exist or is not available.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Warning! Scale not found. Check that the scale is switched on and connected to this workstation!</translation>
    </message>
    <message>
        <source>Dispositivo desconhecido.<byte value="xd"/>Entre em contato com o suporte técnico!</source>
        <translation>Unknown device.<byte value="xd"/>Please call technical support!</translation>
    </message>
</context>
<context>
    <name>SaidaRelatorio</name>
    <message>
        <source>Nenhuma impressora configurada nesta estação. Configure uma impressora padrão para imprimir o relatório.</source>
        <translation>No printer is set up on this workstation. Set up a default printer to print the report.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>The report could not start printing.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a página %1 do relatório.</source>
        <translation>Page %1 of the report could not be started.</translation>
    </message>
    <message>
        <source>Não foi possível concluir a impressão do relatório.</source>
        <translation>The report could not finish printing.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o relatório em %1.</source>
        <translation>The report could not be saved to %1.</translation>
    </message>
    <message>
        <source>A impressora de relatórios &quot;%1&quot; não foi encontrada.</source>
        <translation>The report printer &quot;%1&quot; was not found.</translation>
    </message>
    <message>
        <source>impressora %1</source>
        <translation>printer %1</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical details</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaBase</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>Campo:</source>
        <translation>Field:</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact case</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Selecionar todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Largura da Página</source>
        <translation>Page width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal size</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting posting inconsistencies</translation>
    </message>
    <message>
        <source> a </source>
        <translation> to </translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa: </source>
        <translation>Company: </translation>
    </message>
    <message>
        <source>Período: </source>
        <translation>Period: </translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>conectado</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>aguardando conexão</source>
        <translation>waiting for connection</translation>
    </message>
    <message>
        <source>falhou</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>fechado</source>
        <translation>closed</translation>
    </message>
    <message>
        <source> — reiniciada automaticamente às %1</source>
        <translation> — restarted automatically at %1</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Produção Automática</source>
        <translation>Automated production</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Production line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Reload the boxes</translation>
    </message>
    <message>
        <source>Erros</source>
        <translation>Errors</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP error table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan automation</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart automatically</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated production - Serial scale/reader</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting to start...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Pare a estação (Parar ou F10) antes de fechar a janela.</source>
        <translation>Stop the station (Stop or F10) before closing the window.</translation>
    </message>
    <message>
        <source>Aviso às %1: %2</source>
        <translation>Warning at %1: %2</translation>
    </message>
    <message>
        <source>Parado — reinício automático às %1</source>
        <translation>Stopped — automatic restart at %1</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>TGeraEtiquetaTesteira</name>
    <message>
        <source>Rastreabilidade Ativada para esta OP!<byte value="xd"/><byte value="xd"/>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>Traceability is on for this order!<byte value="xd"/><byte value="xd"/>The piece count entered (%1) is more than the %2 still possible from the raw material that went into production!</translation>
    </message>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>The plant code must be set up in the production line register! Line code =&gt; %1</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!<byte value="xd"/>( Mínimo: %1 )</source>
        <translation>Quantity below the minimum required per box!<byte value="xd"/>( Minimum: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>Quantity above the maximum allowed per box! ( Maximum: %1 )</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!<byte value="xd"/>É necessário Informar!</source>
        <translation>No production order given!<byte value="xd"/>Please enter one!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>Enter the lot!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>Enter the product!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>Enter the piece count!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>Invalid tare: it cannot be negative!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Peso 0(zerado)!</source>
        <translation>Invalid weight!<byte value="xd"/>Weight is zero!</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>Item on hold!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>Item already finished!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>Not allowed! Manual production is already entered for product %1 and order %2!</translation>
    </message>
    <message>
        <source>Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!</source>
        <translation>The raw-material return weight is more than the item planned on the order!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>No language registered for the selected product!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Deve estar entre %1 Kg e %2 Kg</source>
        <translation>Invalid weight!<byte value="xd"/>Must be between %1 kg and %2 kg</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!<byte value="xd"/>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %2.<byte value="xd"/>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>Invalid production date (%1)!<byte value="xd"/>The latest date allowed by the materials settings (setting &quot;Dias Futuro Estoque&quot;) is %2.<byte value="xd"/>Change the setting or the production date on the production order.</translation>
    </message>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>Invalid expiry date (%1)!</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>Production order not started by production control!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!<byte value="xd"/>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.<byte value="xd"/>Processo abortado!</source>
        <translation>Yield control is on!<byte value="xd"/>Product %1 has no &quot;yield setting&quot; registered.<byte value="xd"/>Process cancelled!</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>Warning! Not enough left to produce. Received: %1 kg, produced: %2 kg. Receiving order %3 of %4. Trace ID: %5</translation>
    </message>
    <message>
        <source>Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos %1Kg lançados na Entrada da Produção !</source>
        <translation>Warning! No balance for the stock return. This needs at least %1 kg entered as production input!</translation>
    </message>
</context>
<context>
    <name>TThreadLeitura</name>
    <message>
        <source>Servidor Aplipack</source>
        <translation>Aplipack server</translation>
    </message>
    <message>
        <source>Controlador Torfresma</source>
        <translation>Torfresma controller</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Impressora de etiquetas da estação inutilizável (%1): as etiquetas das caixas não serão impressas. Verifique a porta da impressora nos parâmetros da estação.</source>
        <translation>The station&apos;s label printer cannot be used (%1): box labels will not be printed. Check the printer port in the station&apos;s parameters.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP ready - Waiting for the Aplipack server...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP ready - Waiting for a reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP ready - Waiting...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing the reply...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading weight...</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>endereço de automação não informado</source>
        <translation>automation address not set</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>WARNING! No scales are set up. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>WARNING! This terminal has no serial port set up. Please check.</translation>
    </message>
    <message>
        <source>Conexão com o PLC perdida - reconectando...</source>
        <translation>Connection to the PLC lost - reconnecting...</translation>
    </message>
    <message>
        <source>reconectando: %1</source>
        <translation>reconnecting: %1</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>última etiqueta entregue às %1</source>
        <translation>last label delivered at %1</translation>
    </message>
</context>
<context>
    <name>VisualizadorRelatorio</name>
    <message>
        <source>Gerando o relatório...</source>
        <translation>Generating the report...</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Imprimindo...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Relatório enviado para %1</source>
        <translation>Report sent to %1</translation>
    </message>
    <message>
        <source>Impressão não realizada</source>
        <translation>Not printed</translation>
    </message>
</context>
</TS>
