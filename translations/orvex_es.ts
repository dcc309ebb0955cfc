<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>FaixaEstado</name>
    <message>
        <source>EM PRODUÇÃO</source>
        <translation>EN PRODUCCIÓN</translation>
    </message>
    <message>
        <source>AGUARDANDO LIGAÇÃO</source>
        <translation>ESPERANDO CONEXIÓN</translation>
    </message>
    <message>
        <source>PARADO</source>
        <translation>DETENIDO</translation>
    </message>
</context>
<context>
    <name>FraseParada</name>
    <message>
        <source>O controlador da esteira desconectou antes de receber a resposta &quot;%1&quot;</source>
        <translation>El controlador de la cinta se desconectó antes de recibir la respuesta &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Sem conexão com o banco de dados; a conexão será tentada de novo na próxima operação</source>
        <translation>Sin conexión con la base de datos; se intentará conectar de nuevo en la próxima operación</translation>
    </message>
    <message>
        <source>A conexão com o banco de dados caiu e foi restabelecida; a operação em andamento foi interrompida</source>
        <translation>La conexión con la base de datos se cayó y fue restablecida; la operación en curso fue interrumpida</translation>
    </message>
    <message>
        <source>O banco de dados recusou a operação</source>
        <translation>La base de datos rechazó la operación</translation>
    </message>
    <message>
        <source>Leitura recusada: o campo %1 &apos;%2&apos; não é um número inteiro</source>
        <translation>Lectura rechazada: el campo %1 '%2' no es un número entero</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um peso válido</source>
        <translation>'%1' no es un peso válido</translation>
    </message>
    <message>
        <source>Etiqueta não impressa</source>
        <translation>Etiqueta no impresa</translation>
    </message>
    <message>
        <source>Erro desconhecido</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>reinício automático não concluído: %1</source>
        <translation>reinicio automático no concluido: %1</translation>
    </message>
    <message>
        <source>Parada por erro às %1: %2</source>
        <translation>Parada por error a las %1: %2</translation>
    </message>
    <message>
        <source>%1 (o sistema informou: %2)</source>
        <translation>%1 (el sistema informó: %2)</translation>
    </message>
</context>
<context>
    <name>Impressora</name>
    <message>
        <source>nenhuma impressora informada</source>
        <translation>ninguna impresora informada</translation>
    </message>
    <message>
        <source>nenhuma impressora instalada com &quot;Generic&quot; no nome</source>
        <translation>ninguna impresora instalada con &quot;Generic&quot; en el nombre</translation>
    </message>
    <message>
        <source>nenhuma impressora padrão instalada</source>
        <translation>ninguna impresora predeterminada instalada</translation>
    </message>
    <message>
        <source>endereço de impressora inválido &quot;%1&quot;</source>
        <translation>dirección de impresora no válida &quot;%1&quot;</translation>
    </message>
    <message>
        <source>dispositivo inexistente &quot;%1&quot;</source>
        <translation>el dispositivo &quot;%1&quot; no existe</translation>
    </message>
    <message>
        <source>sem permissão de escrita em &quot;%1&quot;</source>
        <translation>sin permiso de escritura en &quot;%1&quot;</translation>
    </message>
    <message>
        <source>dispositivo ou pasta inexistente &quot;%1&quot;</source>
        <translation>el dispositivo o la carpeta &quot;%1&quot; no existe</translation>
    </message>
</context>
<context>
    <name>ListaErros</name>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de errores PLC/ERP</translation>
    </message>
    <message>
        <source>Exemplos de leitura: C = dígito do código do produto, S = dígito da pré-etiqueta,</source>
        <translation>Ejemplos de lectura: C = dígito del código del producto, S = dígito de la preetiqueta,</translation>
    </message>
    <message>
        <source>T = tipo, P = dígito da quantidade de peças</source>
        <translation>T = tipo, P = dígito de la cantidad de piezas</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Leitura PLC (tags)</source>
        <translation>Lectura PLC (tags)</translation>
    </message>
    <message>
        <source>Leitura PLC (texto)</source>
        <translation>Lectura PLC (texto)</translation>
    </message>
</context>
<context>
    <name>ManipuladorExcecoes</name>
    <message>
        <source>Erro desconhecido</source>
        <translation>Error desconocido</translation>
    </message>
</context>
<context>
    <name>ModeloMainTable</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>N.º caja</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>Modulo</name>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor difiere demasiado de la de este equipo.</translation>
    </message>
</context>
<context>
    <name>MontagemPesquisa</name>
    <message>
        <source>Iniciado</source>
        <translation>Empieza con</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
</context>
<context>
    <name>PainelProducao</name>
    <message>
        <source>Última caixa</source>
        <translation>Última caja</translation>
    </message>
    <message>
        <source>Caixas hoje</source>
        <translation>Cajas hoy</translation>
    </message>
    <message>
        <source>Kg líquidos hoje</source>
        <translation>Kg netos hoy</translation>
    </message>
    <message>
        <source>Caixas por minuto (últimos 10 min)</source>
        <translation>Cajas por minuto (últimos 10 min)</translation>
    </message>
    <message>
        <source>Erros hoje</source>
        <translation>Errores hoy</translation>
    </message>
    <message>
        <source>Ordem de produção / item</source>
        <translation>Orden de producción / ítem</translation>
    </message>
    <message>
        <source>Produzido</source>
        <translation>Producido</translation>
    </message>
    <message>
        <source>Restante</source>
        <translation>Pendiente</translation>
    </message>
    <message>
        <source>Peso na balança</source>
        <translation>Peso en la báscula</translation>
    </message>
    <message>
        <source>Falha sem mensagem</source>
        <translation>Falla sin mensaje</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Correcta</translation>
    </message>
    <message>
        <source>OP %1 / item %2</source>
        <translation>OP %1 / ítem %2</translation>
    </message>
    <message>
        <source>%1 cx</source>
        <translation>%1 cj</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 de %2</translation>
    </message>
</context>
<context>
    <name>Relatorio</name>
    <message>
        <source>Emissão: </source>
        <translation>Emisión: </translation>
    </message>
    <message>
        <source>Pag.: </source>
        <translation>Pág.: </translation>
    </message>
    <message>
        <source>Orvex - Produção Automatizada</source>
        <translation>Orvex - Producción automatizada</translation>
    </message>
</context>
<context>
    <name>RotinasPorta</name>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No se pudo abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! No se encontró la balanza. ¡Verifique que esté encendida y conectada a la estación de trabajo!</translation>
    </message>
    <message>
        <source>Dispositivo desconhecido.<byte value="xd"/>Entre em contato com o suporte técnico!</source>
        <translation>Dispositivo desconocido.<byte value="xd"/>¡Comuníquese con soporte técnico!</translation>
    </message>
</context>
<context>
    <name>SaidaRelatorio</name>
    <message>
        <source>Nenhuma impressora configurada nesta estação. Configure uma impressora padrão para imprimir o relatório.</source>
        <translation>No hay ninguna impresora configurada en esta estación. Configure una impresora predeterminada para imprimir el informe.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a impressão do relatório.</source>
        <translation>No se pudo iniciar la impresión del informe.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a página %1 do relatório.</source>
        <translation>No se pudo iniciar la página %1 del informe.</translation>
    </message>
    <message>
        <source>Não foi possível concluir a impressão do relatório.</source>
        <translation>No se pudo concluir la impresión del informe.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o relatório em %1.</source>
        <translation>No se pudo guardar el informe en %1.</translation>
    </message>
    <message>
        <source>A impressora de relatórios &quot;%1&quot; não foi encontrada.</source>
        <translation>No se encontró la impresora de informes &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>impressora %1</source>
        <translation>impresora %1</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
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
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>Campo:</source>
        <translation>Campo:</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Busca un registro</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Selecionar todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar todos</source>
        <translation>Deseleccionar todos</translation>
    </message>
    <message>
        <source>Inverter seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página entera</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño normal</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias de contabilización</translation>
    </message>
    <message>
        <source> a </source>
        <translation> a </translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa: </source>
        <translation>Empresa: </translation>
    </message>
    <message>
        <source>Período: </source>
        <translation>Período: </translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>conectado</source>
        <translation>conectado</translation>
    </message>
    <message>
        <source>aguardando conexão</source>
        <translation>esperando conexión</translation>
    </message>
    <message>
        <source>falhou</source>
        <translation>falló</translation>
    </message>
    <message>
        <source>fechado</source>
        <translation>cerrado</translation>
    </message>
    <message>
        <source> — reiniciada automaticamente às %1</source>
        <translation> — reiniciada automáticamente a las %1</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Produção Automática</source>
        <translation>Producción automática</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de trabajo</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualiza la información</translation>
    </message>
    <message>
        <source>Erros</source>
        <translation>Errores</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyenda:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener automatización Asuan</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar el proceso automáticamente</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción automática - Balanza/lector por puerto serie</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando el inicio del proceso...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Pare a estação (Parar ou F10) antes de fechar a janela.</source>
        <translation>Detenga la estación (Detener o F10) antes de cerrar la ventana.</translation>
    </message>
    <message>
        <source>Aviso às %1: %2</source>
        <translation>Aviso a las %1: %2</translation>
    </message>
    <message>
        <source>Parado — reinício automático às %1</source>
        <translation>Parado — reinicio automático a las %1</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TGeraEtiquetaTesteira</name>
    <message>
        <source>Rastreabilidade Ativada para esta OP!<byte value="xd"/><byte value="xd"/>Quantidade de Peças informada (%1) ultrapassou a quantidade restante possível(%2) em Relação a Matéria Prima que Entrou na Produção!</source>
        <translation>¡Trazabilidad activada para esta OP!<byte value="xd"/><byte value="xd"/>La cantidad de piezas informada (%1) supera la cantidad restante posible (%2) según la materia prima que entró a producción.</translation>
    </message>
    <message>
        <source>É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código =&gt; %1</source>
        <translation>¡Hay que configurar el código de planta en el registro de líneas de producción! Código de línea =&gt; %1</translation>
    </message>
    <message>
        <source>Quantidade inferior à quantidade mínima exigida para cada caixa!<byte value="xd"/>( Mínimo: %1 )</source>
        <translation>¡Cantidad menor que el mínimo exigido por caja!<byte value="xd"/>( Mínimo: %1 )</translation>
    </message>
    <message>
        <source>Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: %1 )</source>
        <translation>¡Cantidad mayor que el máximo permitido por caja! ( Máximo: %1 )</translation>
    </message>
    <message>
        <source>Ordem de Produção não informada!<byte value="xd"/>É necessário Informar!</source>
        <translation>¡Orden de producción no informada!<byte value="xd"/>¡Debe informarla!</translation>
    </message>
    <message>
        <source>Informe o Lote!</source>
        <translation>¡Informe el lote!</translation>
    </message>
    <message>
        <source>Informe o Produto!</source>
        <translation>¡Informe el producto!</translation>
    </message>
    <message>
        <source>Informe a Quantidade de Peças!</source>
        <translation>¡Informe la cantidad de piezas!</translation>
    </message>
    <message>
        <source>Tara inválida, não pode ser negativa!</source>
        <translation>¡Tara no válida, no puede ser negativa!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Peso 0(zerado)!</source>
        <translation>¡Peso no válido!<byte value="xd"/>¡Peso en cero!</translation>
    </message>
    <message>
        <source>Item em Pausa!</source>
        <translation>¡Ítem en pausa!</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>¡Ítem ya terminado!</translation>
    </message>
    <message>
        <source>Operação não permitida! Já existe lançamento de produção manual para este produto %1 e OP %2 !</source>
        <translation>¡Operación no permitida! Ya hay producción manual registrada para el producto %1 y la OP %2.</translation>
    </message>
    <message>
        <source>Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!</source>
        <translation>¡El peso de devolución de materia prima supera el ítem programado en la OP!</translation>
    </message>
    <message>
        <source>Idioma não cadastrado para o produto selecionado!</source>
        <translation>¡Idioma no registrado para el producto seleccionado!</translation>
    </message>
    <message>
        <source>Peso inválido!<byte value="xd"/>Deve estar entre %1 Kg e %2 Kg</source>
        <translation>¡Peso no válido!<byte value="xd"/>Debe estar entre %1 kg y %2 kg</translation>
    </message>
    <message>
        <source>Data de Produção(%1) inválida!!<byte value="xd"/>A maior data possível setada nos parâmetros de Materiais (parâmetro &quot;Dias Futuro Estoque&quot;) é %2.<byte value="xd"/>Altere o parâmetro ou modifique a data de produção na Ordem de Produção.</source>
        <translation>¡Fecha de producción (%1) no válida!<byte value="xd"/>La fecha máxima según los parámetros de materiales (parámetro &quot;Dias Futuro Estoque&quot;) es %2.<byte value="xd"/>Cambie el parámetro o la fecha de producción en la orden de producción.</translation>
    </message>
    <message>
        <source>Data de Validade(%1) inválida!!</source>
        <translation>¡Fecha de vencimiento (%1) no válida!</translation>
    </message>
    <message>
        <source>Ordem de Produção não Iniciada pelo Controle de Produção!</source>
        <translation>¡Orden de producción no iniciada por el control de producción!</translation>
    </message>
    <message>
        <source>Rendimento ativado!!!<byte value="xd"/>Produto %1 não possui &quot;parâmetro de rendimento&quot; cadastrado.<byte value="xd"/>Processo abortado!</source>
        <translation>¡Rendimiento activado!<byte value="xd"/>El producto %1 no tiene &quot;parámetro de rendimiento&quot; registrado.<byte value="xd"/>¡Proceso cancelado!</translation>
    </message>
    <message>
        <source>Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: %1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5</source>
        <translation>¡Atención! Saldo por producir insuficiente. Cantidad recibida: %1 kg, cantidad producida: %2 kg. Orden de recepción %3 del %4. ID de trazabilidad: %5</translation>
    </message>
    <message>
        <source>Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos %1Kg lançados na Entrada da Produção !</source>
        <translation>¡Atención! No hay saldo para la devolución a stock. Para esta operación debe haber al menos %1 kg registrados en la entrada de producción.</translation>
    </message>
</context>
<context>
    <name>TThreadLeitura</name>
    <message>
        <source>Servidor Aplipack</source>
        <translation>Servidor Aplipack</translation>
    </message>
    <message>
        <source>Controlador Torfresma</source>
        <translation>Controlador Torfresma</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
    <message>
        <source>Impressora de etiquetas da estação inutilizável (%1): as etiquetas das caixas não serão impressas. Verifique a porta da impressora nos parâmetros da estação.</source>
        <translation>Impresora de etiquetas de la estación inutilizable (%1): las etiquetas de las cajas no se imprimirán. Verifique el puerto de la impresora en los parámetros de la estación.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP disponible - Esperando respuesta del servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP disponible - Esperando respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo peso...</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No se pudo abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>endereço de automação não informado</source>
        <translation>dirección de automatización no configurada</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>¡ATENCIÓN! No hay balanzas configuradas. Por favor, verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Terminal sin puerto serie configurado. Por favor, verifique.</translation>
    </message>
    <message>
        <source>Conexão com o PLC perdida - reconectando...</source>
        <translation>Conexión con el PLC perdida - reconectando...</translation>
    </message>
    <message>
        <source>reconectando: %1</source>
        <translation>reconectando: %1</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>última etiqueta entregue às %1</source>
        <translation>última etiqueta entregada a las %1</translation>
    </message>
</context>
<context>
    <name>VisualizadorRelatorio</name>
    <message>
        <source>Gerando o relatório...</source>
        <translation>Generando el informe...</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Imprimindo...</source>
        <translation>Imprimiendo...</translation>
    </message>
    <message>
        <source>Relatório enviado para %1</source>
        <translation>Informe enviado a %1</translation>
    </message>
    <message>
        <source>Impressão não realizada</source>
        <translation>Impresión no realizada</translation>
    </message>
</context>
</TS>
