#!/usr/bin/env bash
# README command one: the station on the built-in demo database.
# With a display the station window opens for a person to use (pick "Linha Torfresma 1",
# press Iniciar, then run build/bin/orvex-sim-torfresma --porta 47010 --arquivo sim/leituras-demo.txt).
# Without one it runs seven steps offscreen, one after the other, and stops by itself:
#   1. the Torfresma line: the controller simulator sends good and bad readings, every box label
#      goes to the label printer simulator and is turned into a picture; then a controller that
#      drops before its reply: the station stops and its window says why (status, the stop's
#      cause and the link's state are printed with the screenshot);
#   2. the station's own barcode reader and scale on serial ports (pseudo-terminals), line "TODAS";
#   3. an Aplipack line whose server the station connects to;
#   4. an Asuan line: the PLC simulator (an OPC UA server on node-opcua) holds each box in its
#      tags, the station reads them through its own OPC UA client library and the ready (DSR)
#      and data-ready (DTR) signals go back and forth; its dialogue and the rows are printed;
# then the ERP's packing and reprint screens ask the label thread for labels that record their
# box, place it on a shelf, reprint a box, and take a box back when its label fails; then the
# error-code table is printed from the station's preview to out/tabela_erros.pdf (and its first
# page to a PNG), a server error shows the error dialog's copy text, and the lookup dialog
# finds a company; last, the Torfresma station opens in Spanish on a 1024x768 screen
# (out/espanhol.png).
# Each run prints the station's monitor log and the rows written, and saves a screenshot.
# Each run starts from a fresh demo database (db.sh start rebuilds it from erp/).
# The equipment's ports can be moved, so that two people can run the demo on one machine:
#   ORVEX_DEMO_PORTA_CONTROLADOR (47010)  the Torfresma controller's
#   ORVEX_DEMO_PORTA_IMPRESSORA  (47011)  the label printer simulator's
#   ORVEX_DEMO_PORTA_APLIPACK    (47012)  the Aplipack server's
#   ORVEX_DEMO_PORTA_PLC         (48010)  the Asuan PLC simulator's
# and the database's with ORVEX_PGPORT and ORVEX_PGDIR (see db.sh).
set -euo pipefail
porta_controlador=${ORVEX_DEMO_PORTA_CONTROLADOR:-47010}
porta_impressora=${ORVEX_DEMO_PORTA_IMPRESSORA:-47011}
porta_aplipack=${ORVEX_DEMO_PORTA_APLIPACK:-47012}
porta_plc=${ORVEX_DEMO_PORTA_PLC:-48010}
for p in "$porta_controlador" "$porta_impressora" "$porta_aplipack" "$porta_plc"; do
  if ! [[ $p =~ ^[0-9]+$ ]] || [ "$p" -lt 1 ] || [ "$p" -gt 65535 ]; then
    echo "demo.sh: port \"$p\" is not a TCP port (1-65535)" >&2
    exit 1
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null
pgenv=$("$root/scripts/db.sh" start)
eval "$pgenv"
pids=()
cleanup() {
  # Newest first, so a device's program ends before the pseudo-terminal it writes to.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  "$root/scripts/db.sh" stop
}
trap cleanup EXIT
out="$root/out"
mkdir -p "$out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The demo's equipment row belongs to this station name.
export ClientName=ESTACAO01
bin="$root/build/bin"
sql() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
# Labels go to the printer simulator on a loopback raw port, as to a Zebra's port 9100; the
# Torfresma line's controller and the Asuan line's PLC are reached on the demo's ports.
sql -U postgres -c "update orvex_pcp.parametro_balanca set porta_impressora_1 = '127.0.0.1:$porta_impressora',
                           plc_tag_server = 'opc.tcp://127.0.0.1:$porta_plc' where id_parametro_balanca = 1" \
  -c "update orvex_pcp.linha_producao set port_automatizacao = $porta_controlador where id_linha_producao = 10" >/dev/null

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "$bin/orvex-sim-impressora" --porta "$porta_impressora" --pasta "$out/rotulos" --manter >"$out/impressora.log" 2>&1 &
  pids+=($!)
  "$bin/orvex-host" "$@"
  exit
fi

# A screen the size of a line workstation's, so the whole grid shows in the pictures.
export QT_QPA_PLATFORM="offscreen:configfile=$root/scripts/tela-demo.json"

# Runs the host on one line in the background; its log goes to out/<name>.log.
estacao() {
  local nome=$1 linha=$2 duracao=$3
  shift 3
  "$bin/orvex-host" --linha "$linha" --iniciar --log-stdout --screenshot "$out/$nome.png" \
    --quit-after "$duracao" "$@" >"$out/$nome.log" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
}

linhas_gravadas() {
  sql -c "select id_producao_automatica id, id_linha_producao linha, id_pre_etiqueta pre_etiqueta,
                 string_plc leitura, mensagem_erro mensagem
            from orvex_pcp.producao_automatica where id_producao_automatica > $1 order by 1" \
      -c "select id_lote_entrada, numero_caixa, peso, tara_total tara, quantidade pecas, id_tabela_pcp op
            from orvex_pcp.lote_entrada where id_lote_entrada > $2 order by 1"
}
marca() {
  sql -At -c "select coalesce(max(id_producao_automatica), 0) from orvex_pcp.producao_automatica"
}
marca_caixa() {
  sql -At -c "select coalesce(max(id_lote_entrada), 0) from orvex_pcp.lote_entrada"
}

echo "== 1. Torfresma line 10: controller simulator on port $porta_controlador, labels to the printer on $porta_impressora =="
rm -rf "$out/rotulos"
"$bin/orvex-sim-impressora" --porta "$porta_impressora" --pasta "$out/rotulos" --manter >"$out/impressora.log" 2>&1 &
impressora_pid=$!
pids+=("$impressora_pid")
antes=$(marca); antes_caixa=$(marca_caixa)
# On a 1280x1024 line screen: the picture shows the state band, the grid and the production panel.
QT_QPA_PLATFORM="offscreen:configfile=$root/scripts/tela-1280.json" estacao torfresma 10 9000 "$@"
"$bin/orvex-sim-torfresma" --port "$porta_controlador" --connect-timeout 8000 --file "$root/sim/leituras-demo.txt"
wait "$host_pid"
cat "$out/torfresma.log"
linhas_gravadas "$antes" "$antes_caixa"
echo "-- label printer --"
cat "$out/impressora.log"

echo "== 1b. The controller drops before its reply: the station stops and says why on the window =="
antes=$(marca); antes_caixa=$(marca_caixa)
estacao torfresma-parada 10 6000 "$@"
for _ in $(seq 80); do (exec 3<>"/dev/tcp/127.0.0.1/$porta_controlador") 2>/dev/null && break; sleep 0.1; done
# One reading, and the connection closed at once: the box is recorded, its reply has nowhere to go.
exec 3<>"/dev/tcp/127.0.0.1/$porta_controlador"
printf '0000001230000001020R1012%%15100g' >&3
exec 3>&-
wait "$host_pid"
grep -E '^(status|última parada|ligação|screenshot):' "$out/torfresma-parada.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 1c. The box path's speed: 500 readings through the Torfresma line on a copy of the demo =="
# The reply leaves from the equipment thread, the label wait wakes on the label's end, and the
# run-constant reads are made once per start, the run's labels go to one label worker;
# bench_torfresma shows what a box costs and how slow its slowest box was.
if ! "$bin/bench_torfresma" --caixas 500 >"$out/velocidade.log" 2>&1; then
  tail -n 20 "$out/velocidade.log"
  exit 1
fi
grep -E '^(readings answered|reading-to-reply latency (p50|p99|p99\.9|max)|boxes per second|database round trips per box|WAL flushes per box|station CPU during)' "$out/velocidade.log"

echo "== 1d. The label printer goes away and comes back: no window waits, the link line says so =="
# With the printer simulator stopped, the box is recorded and answered ERROR_9992 with no window
# to click; once the printer is back, the next box prints and the link line says delivered.
kill "$impressora_pid" 2>/dev/null; wait "$impressora_pid" 2>/dev/null || true
antes=$(marca); antes_caixa=$(marca_caixa)
estacao torfresma-impressora 10 9000 "$@"
"$bin/orvex-sim-torfresma" --port "$porta_controlador" --connect-timeout 8000 0000001230000001018R1012%15100g
"$bin/orvex-sim-impressora" --porta "$porta_impressora" --pasta "$out/rotulos" --manter >>"$out/impressora.log" 2>&1 &
impressora_pid=$!
pids+=("$impressora_pid")
for _ in $(seq 80); do (exec 3<>"/dev/tcp/127.0.0.1/$porta_impressora") 2>/dev/null && break; sleep 0.1; done
"$bin/orvex-sim-torfresma" --port "$porta_controlador" --connect-timeout 8000 0000001230000001019R1012%15200g
wait "$host_pid"
grep -E 'Ligação Impressora|Aviso|^(status|ligação):' "$out/torfresma-impressora.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 1e. The running station on the smallest line screen, 1024x768: state band and production panel =="
antes=$(marca); antes_caixa=$(marca_caixa)
# The controller stays connected past the picture (its fourth reading would come after the
# station has closed), so the band shows the line producing.
QT_QPA_PLATFORM="offscreen:configfile=$root/scripts/tela-1024.json" estacao torfresma-1024 10 10000 "$@"
"$bin/orvex-sim-torfresma" --port "$porta_controlador" --connect-timeout 8000 --intervalo 4000 \
  0000001230000001006R1012%15300g 0000001230000009999R1012%15500g 0000001230000001007R1012%15800g \
  0000001230000001008R1012%15100g >"$out/torfresma-1024-controlador.log" 2>&1 &
controlador_pid=$!
wait "$host_pid"
wait "$controlador_pid" || true
cat "$out/torfresma-1024-controlador.log"
grep -E '^(screenshot|status|faixa|painel|ligação):' "$out/torfresma-1024.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 2. The station's own reader (COM2) and scale (COM1) on pseudo-terminals, line TODAS =="
portas="$out/portas"
rm -rf "$portas"; mkdir -p "$portas"
for n in 1 2; do
  socat "pty,raw,echo=0,link=$portas/COM$n" "pty,raw,echo=0,link=$portas/COM$n.equipamento" &
  pids+=($!)
done
for _ in $(seq 50); do [ -e "$portas/COM2.equipamento" ] && [ -e "$portas/COM1.equipamento" ] && break; sleep 0.1; done
printf '[portas_seriais]\nCOM1=%s\nCOM2=%s\n' "$portas/COM1" "$portas/COM2" >"$portas/station.ini"
export ORVEX_STATION_INI="$portas/station.ini"
# A one-second weighing window keeps the demo short.
sql -U postgres -c "update orvex_pcp.linha_producao set timeout_pesagem = 1000 where id_linha_producao = 10" >/dev/null
"$bin/orvex-sim-balanca" --dispositivo "$portas/COM1.equipamento" --intervalo 50 --instavel 2 \
  --arquivo <(printf '15.420 4000\n16.080 4000\n') \
  --quadro '<STX>{estavel:S|U}T,GS,{peso:8.3}kg<CR>' &
pids+=($!)
antes=$(marca); antes_caixa=$(marca_caixa)
estacao serial 0 9000 "$@"
"$bin/orvex-sim-leitor" --dispositivo "$portas/COM2.equipamento" --atraso 2500 --intervalo 2500 \
  0000001230000001011R1012% 0000001230000001012R1013% 00000012300000010X
wait "$host_pid"
unset ORVEX_STATION_INI
cat "$out/serial.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 3. Aplipack line 12: the station connects to the supplier's server on port $porta_aplipack =="
sql -U postgres -v porta="$porta_aplipack" >/dev/null <<'SQL'
insert into orvex_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,
       codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada, fornecedor_esteira_automat,
       host_automatizacao, port_automatizacao, timeout_pesagem, imprime_etiqueta_erro,
       desativar_controle_pc_produz, permite_selecionar_op)
values (12, 1, 'Linha Aplipack 1', 1, 'D', 7, 1, 1, 'Aplipack', '127.0.0.1', 47012, 7000, 0, 0, 0)
on conflict do nothing;
update orvex_pcp.linha_producao set port_automatizacao = :porta where id_linha_producao = 12;
insert into orvex_pcp.usuario_linha_producao (usuario, id_linha_producao) values ('estacao', 12) on conflict do nothing;
insert into orvex_pcp.linha_producao_processo (id_linha_producao, id_processo, sequencia, agrupar,
       imprimir_etiqueta, codigo_almoxarifado, pesagem_entrada, pesagem_saida)
values (12, 1, 1, 1, 1, 1, 'A', 'M') on conflict do nothing;
insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao, data_programacao,
       prioridade, situacao, operacao, origem)
values (110, 'Desossa Aplipack', 1, 12, null, 1, 'A', 'P', 'P') on conflict do nothing;
insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
       prioridade_producao, id_processo, quantidade_produzir, tolerancia, tipo_unidade_medida,
       limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)
values (210, 110, 1, 'A', 1, 1, 1000, 0, 'P', 10, 30, 1, 20, 0.5) on conflict do nothing;
insert into orvex_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, amostra)
values (2001, 'A000201', 12, 1, 'N'), (2002, 'A000202', 12, 1, 'N') on conflict do nothing;
SQL
"$bin/orvex-sim-aplipack" --porta "$porta_aplipack" --atraso 1500 --intervalo 1000 --espera 1500 \
  "AAA000201 000123R12 15.31" "AAA000202 000123R11 16.02" "AA NO LEIDO" &
aplipack_pid=$!
pids+=("$aplipack_pid")
antes=$(marca); antes_caixa=$(marca_caixa)
estacao aplipack 12 7000 "$@"
wait "$host_pid"
wait "$aplipack_pid" || true
cat "$out/aplipack.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 4. Asuan line 13: the PLC simulator, an OPC UA server on port $porta_plc, and the station's OPC UA client =="
node "$root/sim/orvex-sim-asuan.js" --port "$porta_plc" --file "$root/sim/leituras-asuan-demo.txt" --once \
  >"$out/plc.log" 2>&1 &
plc_pid=$!
pids+=("$plc_pid")
# The first start makes the server's certificate.
for _ in $(seq 600); do grep -q '^listening ' "$out/plc.log" && break; sleep 0.1; done
antes=$(marca); antes_caixa=$(marca_caixa)
estacao asuan 13 8000 "$@"
wait "$host_pid"
wait "$plc_pid" || true
echo "-- the PLC simulator --"
grep -v 'node-opcua' "$out/plc.log"
echo "-- the station's side of the dialogue (whole monitor log in out/asuan.log) --"
grep -E ': (DSR|DTR): |: Valor DTR = 1|: Valor Retorno Balanca: .|: Processo de ERRO|: Finalizando|PLC' "$out/asuan.log"
linhas_gravadas "$antes" "$antes_caixa"

echo "== 4b. The PLC cycle's speed: 100 boxes through the PLC simulator on a copy of the demo =="
# The station's own share (DTR = 1 seen to DSR = 1 written) apart from the server's publishing
# interval; the reset's and the ready signal's writes are made on the equipment thread.
if ! "$bin/bench_asuan" --caixas 100 --espera 5 --leituras 200 >"$out/velocidade-plc.log" 2>&1; then
  tail -n 20 "$out/velocidade-plc.log"
  exit 1
fi
grep -E '^ *(boxes per second|DTR = 1 to DSR = 1|the station.s own share|seen to DSR = 0|DSR = 0 to DSR = 1|as the server revised|station CPU waiting)' \
  "$out/velocidade-plc.log"

echo "== 5. Label requests of the ERP's packing and reprint screens (orvex-etiquetas) =="
antes=$(marca); antes_caixa=$(marca_caixa)
sql -U postgres >/dev/null <<'SQL'
insert into orvex_pcp.parametro_lote (id_parametro_lote, descricao, numero_lote, operacao_lote)
values (1, 'Lote do dia', '1', 'P') on conflict do nothing;
insert into orvex_pcp.tabela_pcp (id_tabela_pcp, descricao, codigo_empresa, id_linha_producao, data_programacao,
       prioridade, situacao, operacao, origem)
values (120, 'Embalagem manual', 1, null, null, 9, 'A', 'P', 'P') on conflict do nothing;
insert into orvex_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
       prioridade_producao, id_processo, quantidade_produzir, tolerancia, tipo_unidade_medida,
       limite_minimo_peso, limite_maximo_peso, qtd_minima_pecas, qtd_maxima_pecas, tara_embalagem)
values (220, 120, 1, 'A', 1, 1, 1000, 0, 'P', 10, 30, 1, 20, 0.5) on conflict do nothing;
-- Two shelves of product 123 in corridor A, three slots each; slot 11 already holds a box.
insert into orvex_pcp.prateleira (id_prateleira, codigo_empresa, corredor, numero_prateleira, sequencial_produto, descricao)
values (1, 1, 'A', 1, 1, 'Câmara 1 - contrafilé'), (2, 1, 'A', 2, 1, 'Câmara 1 - contrafilé') on conflict do nothing;
insert into orvex_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem)
select p * 10 + o, p, o from generate_series(1, 2) p, generate_series(1, 3) o on conflict do nothing;
-- Boxes already in stock: one to reprint, one to reprocess.
insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
       tipo_movimento, especie_movimento, data_validade, quantidade)
values (900001, 'DEMO-0001', current_date - 1, 1, 19.1, 1, 'PRD', current_date + 89, 10),
       (900002, 'DEMO-0002', current_date - 1, 1, 18.9, 1, 'PRD', current_date + 89, 10)
on conflict do nothing;
update orvex_pcp.item_prateleira set id_lote_entrada = 900001 where id_item_prateleira = 11;
insert into orvex_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, sequencial_produto,
       codigo_almoxarifado, numero_caixa, data_movimento, peso, entrada_saida, data_criacao)
select nextval('orvex_pcp.sq_conta_corrente_lote'), id_lote_entrada, 1, 1, numero_caixa, data_producao, peso, 'E',
       data_producao
  from orvex_pcp.lote_entrada where id_lote_entrada in (900001, 900002);
SQL
# The requests name the demo's label printer.
sed "s/127\.0\.0\.1:47011/127.0.0.1:$porta_impressora/g" "$root/sim/pedidos-etiqueta-demo.json" >"$out/pedidos-etiqueta.json"
"$bin/orvex-etiquetas" "$out/pedidos-etiqueta.json" || true
sql -c "select id_lote_entrada, numero_caixa, peso, quantidade pecas, segunda_via, reprocessamento, cancelado
          from orvex_pcp.lote_entrada where id_lote_entrada > $antes_caixa or id_lote_entrada >= 900001 order by 1" \
    -c "select p.numero_prateleira prateleira, i.ordem, i.id_lote_entrada
          from orvex_pcp.item_prateleira i join orvex_pcp.prateleira p using (id_prateleira) order by 1, 2" \
    -c "select id_lote_entrada, string_plc leitura, mensagem_erro mensagem, origem_automatica
          from orvex_pcp.producao_automatica where id_producao_automatica > $antes order by 1" \
    -c "select id_lote_entrada, id_motivo_segunda_via motivo, estacao from orvex_pcp.segunda_via" \
    -c "select id_lote_entrada, numero_caixa, motivo from orvex_pcp.lote_entrada_nao_impressa" \
    -c "select id_lote_entrada, numero_caixa, entrada_saida, peso from orvex_pcp.conta_corrente_lote order by 1, id_conta_corrente_lote"

echo "== 6. The station in Spanish (--language 2) on the smallest line screen, 1024x768 =="
QT_QPA_PLATFORM="offscreen:configfile=$root/scripts/tela-1024.json" estacao espanhol 10 4000 --language 2
wait "$host_pid"
cat "$out/espanhol.log"

kill "$impressora_pid" 2>/dev/null || true
wait "$impressora_pid" 2>/dev/null || true
shopt -s nullglob
rotulos=("$out"/rotulos/rotulo_*.zpl)
if [ ${#rotulos[@]} -gt 0 ]; then
  echo "== box labels rendered from the ZPL the printer received =="
  node "$root/scripts/render-zpl.js" --largura 100 --altura 70 --dpmm 8 "$out/rotulos" "${rotulos[@]}" \
    || echo "(the labels stay as ZPL in $out/rotulos)"
fi
echo "== 7. Reports and dialogs: the error-code table, the error dialog, the lookup =="
# The station window's "Erros" button opens the table in its preview; the preview's print
# goes to a PDF file instead of a printer.
rm -f "$out/tabela_erros.pdf" "$out/tabela_erros-1.png"
"$bin/orvex-host" --tabela-erros "$out/tabela_erros.pdf" --quit-after 4000 "$@" 2>&1 | grep '^orvex-host: '
pdftoppm -png -r 80 -f 1 -l 1 "$out/tabela_erros.pdf" "$out/tabela_erros"
echo "-- a server error in a window: the error dialog's 'Copiar informações técnicas' --"
"$bin/orvex-host" --pesquisa "select cast('doze' as integer) from dual" --copiar-erro "$@" 2>&1 \
  | grep -v 'propagateSizeHints' || true
echo "-- the lookup dialog on a statement, searching 'Frig' in the company names --"
"$bin/orvex-host" --pesquisa "select codigo_empresa, razao_social from orvex_fis.empresa" --pesquisa-coluna 2 \
  --pesquisa-texto Frig "$@" 2>&1 | grep '^pesquisa: '

echo "screenshots: $out/torfresma.png (1280x1024) $out/torfresma-1024.png (1024x768) $out/torfresma-parada.png $out/serial.png $out/aplipack.png $out/asuan.png $out/espanhol.png"
echo "reports: $out/tabela_erros.pdf (first page: $out/tabela_erros-1.png, preview: $out/tabela_erros-visualizacao.png)"
