#!/usr/bin/env bash
# The project's private print service (CUPS), for the printer-output suites and the demo.
#   cups.sh start   start two private cupsd servers and create their queues:
#                     "fila": orvex-raw (the default printer) and zebra-generic
#                     "sem-padrao": orvex-avulsa, and no default printer
#   cups.sh stop    stop both
#   cups.sh env     print the variables that point libcups and the suites at them
# Every queue is a raw label printer whose device is a file: each job overwrites
# saida/QUEUE.prn with exactly the bytes it was sent (raw or plain text alike).
# Everything lives under .cups/ in the checkout (git ignores it). cupsd needs root; as
# another user start prints why it cannot and exits 0, env prints nothing, and the suites
# that need the service skip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
base="$root/.cups"
# A Unix socket path must fit in 107 bytes, and the filters, which run as lp, must reach
# the spool folder.
if [ ${#base} -gt 70 ] || { [ "$(id -u)" -eq 0 ] && ! runuser -u lp -- test -x "$root" 2>/dev/null; }; then
  base="/tmp/orvex-cups-$(echo "$root" | md5sum | cut -c1-8)"
fi
saida="$base/saida"
servidores=(fila sem-padrao)

sock() { echo "$base/$1/cups.sock"; }
running() { [ -f "$base/$1/cupsd.pid.sh" ] && kill -0 "$(cat "$base/$1/cupsd.pid.sh")" 2>/dev/null; }

print_env() {
  running fila || return 0
  echo "export CUPS_SERVER=$(sock fila) ORVEX_CUPS_SAIDA=$saida ORVEX_CUPS_SEM_PADRAO=$(sock sem-padrao)"
}

# A raw queue with a file device prints nothing unless its PPD names a filter; gziptoany
# passes uncompressed data through unchanged, so the file holds the bytes as sent. Plain
# text takes the same path, as a label printer's text job would, and so does a PDF (the
# reports' print jobs).
write_ppd() {
  cat >"$1" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ORVEXRAW.PPD"
*Manufacturer: "Orvex"
*Product: "(Label printer)"
*ModelName: "Orvex raw label printer"
*ShortNickName: "Orvex raw label printer"
*NickName: "Orvex raw label printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*cupsFilter: "text/plain 0 gziptoany"
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Label
*PageSize Label/100x60mm: ""
*CloseUI: *PageSize
*DefaultImageableArea: Label
*ImageableArea Label/100x60mm: "0 0 283 170"
*DefaultPaperDimension: Label
*PaperDimension Label/100x60mm: "283 170"
EOF
}

write_conf() {
  local dir=$1
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
FileDevice Yes
EOF
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen $dir/cups.sock
Browsing No
DefaultAuthType None
LogLevel warn
MaxLogSize 0
WebInterface No
JobRetryInterval 1
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

start_server() {
  local nome=$1 dir="$base/$1"
  stop_server "$nome"
  rm -rf "$dir"
  mkdir -p "$dir"/{etc/ppd,spool,cache,state,tmp,log}
  write_conf "$dir"
  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid.sh"
  for _ in $(seq 100); do
    if [ -S "$dir/cups.sock" ] && lpstat -h "$dir/cups.sock" -r >/dev/null 2>&1; then return 0; fi
    if ! kill -0 "$(cat "$dir/cupsd.pid.sh")" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "cups: cupsd '$nome' did not start; see $dir/log" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 20 >&2
  return 1
}

add_queue() {
  local nome=$1 fila=$2
  write_ppd "$base/$nome/orvex-raw.ppd"
  admin "$nome" -p "$fila" -E -v "file://$saida/$fila.prn" -P "$base/$nome/orvex-raw.ppd"
}

# lpadmin warns on every PPD that drivers are deprecated; only its real errors are shown.
admin() {
  local nome=$1 out
  shift
  out=$(lpadmin -h "$(sock "$nome")" "$@" 2>&1) || { echo "$out" >&2; return 1; }
  echo "$out" | grep -v 'drivers are deprecated' >&2 || true
}

stop_server() {
  local dir="$base/$1" pid
  [ -f "$dir/cupsd.pid.sh" ] || return 0
  pid=$(cat "$dir/cupsd.pid.sh")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  fi
  rm -f "$dir/cupsd.pid.sh" "$dir/cups.sock"
}

start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups: cupsd needs root; the print service suites will skip" >&2
    return 0
  fi
  mkdir -p "$saida"
  rm -f "$saida"/*.prn
  for s in "${servidores[@]}"; do start_server "$s"; done
  add_queue fila orvex-raw
  add_queue fila zebra-generic
  admin fila -d orvex-raw
  add_queue sem-padrao orvex-avulsa
}

stop() {
  for s in "${servidores[@]}"; do stop_server "$s"; done
}

case "${1:-}" in
  start) start; print_env ;;
  stop) stop ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
