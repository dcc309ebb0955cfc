/*
 * The PLC client library's C interface: what the station binds by name after loading
 * liborvex_opc.so from the host program's folder (dlopen + dlsym), and what any other program
 * may call. The library speaks OPC UA over TCP (opc.tcp, binary encoding, security policy
 * None, anonymous session).
 *
 * Conventions of every entry point:
 *  - handles (connection, group, item) are 32-bit integers; -1 is "none / failed";
 *  - texts are 8-bit, NUL-terminated, in Windows-1252 (the station's code page) both ways:
 *    names, servers and written values given, and values, item names and failure reasons
 *    returned. The library converts them to and from OPC UA's UTF-8; a character the code
 *    page lacks (or a byte of the server's that is no UTF-8) comes back as '?';
 *  - a caller's buffer holds at most `tamanho` bytes including the NUL (the station passes
 *    100); a longer value is cut, never overrun;
 *  - a call that fails returns -1 (or 0 where noted) and leaves a one-line reason, readable
 *    with GetOPCLastError on the same thread (the server's status code name when it sent
 *    one, else the transport's reason: refused, timed out, closed, malformed reply);
 *  - every call is bounded in time: a server that does not answer ends the call with a
 *    failure after the connection's request time-out, never a hang;
 *  - the library is safe to call from several threads; the station still keeps its calls
 *    from overlapping with one lock of its own, except WaitOPCItemChange (see there).
 */
#ifndef ORVEX_CLIENTE_OPC_H
#define ORVEX_CLIENTE_OPC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define ORVEX_OPC_API __attribute__((visibility("default")))
#else
#define ORVEX_OPC_API
#endif

/* The file the station loads from the host program's folder. */
#define ORVEX_OPC_BIBLIOTECA "liborvex_opc.so"

/* OPC quality of a value read: good, or bad (the server's status was not Good). */
#define ORVEX_OPC_QUALIDADE_BOA 192
#define ORVEX_OPC_QUALIDADE_RUIM 0

/* Connects to `servidor`: an "opc.tcp://host:port/path" address, or a name looked up in the
 * local settings' [servidores_opc] section (NAME=opc.tcp://...). `maquina` empty means this
 * computer (used only when `servidor` is a bare name with no entry). `bufferizar` is kept for
 * callers' sake (-1 = on). Opens the channel, the session, and reads the item names.
 * Returns the connection handle, or -1. */
ORVEX_OPC_API int32_t ConnectOPC(const char *maquina, const char *servidor, int32_t bufferizar);

/* A group of items on a connection; `nome` may be empty. `taxa` (ms) and `bandaMorta` are
 * written back with the values the library uses: `taxa` is how often changes come, the
 * subscription's publishing interval as the server revised it (the subscription is made
 * here), or the pace of reading when the server refuses subscriptions. Returns the group,
 * or -1. */
ORVEX_OPC_API int32_t AddOPCGroup(int32_t conexao, const char *nome, int32_t *taxa, float *bandaMorta);

/* The server's item names found when connecting (browsed under the configured namespace),
 * at most 100. NumberOfOPCItems returns their count, or -1 when the server refused the browse
 * and no name was found (the reason names the service and the status); GetOPCItemName copies the name at
 * `indice` (from 0) into `nome` and returns its length, or -1. */
ORVEX_OPC_API int32_t NumberOfOPCItems(int32_t conexao);
ORVEX_OPC_API int32_t GetOPCItemName(int32_t conexao, int32_t indice, char *nome, int32_t tamanho);

/* Adds an item by name (the name becomes a node id, see the README). Fails (-1) when the
 * server has no such node. Returns the item handle. */
ORVEX_OPC_API int32_t AddOPCItem(int32_t conexao, int32_t grupo, const char *item);

/* Reads the item's value and writes it as text into `valor` (numbers in C locale, booleans as
 * "1"/"0", strings as they are, an empty value as ""). `carimbo`: the server's time stamp as
 * 100-ns intervals since 1601-01-01 UTC (0 when none); `qualidade`: ORVEX_OPC_QUALIDADE_*.
 * Either out-pointer may be null. Returns 0, or -1. */
ORVEX_OPC_API int32_t ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, char *valor,
                                  int32_t tamanho, int64_t *carimbo, int32_t *qualidade);

/* Several items in one request: `valores` holds `quantos` slots of `tamanho` bytes each, in
 * the order of `itens`; `qualidades` (may be null) one per item. Returns 0 when the request
 * got an answer (each item's own quality tells whether its value is good), or -1. */
ORVEX_OPC_API int32_t ReadOPCItems(int32_t conexao, int32_t grupo, int32_t quantos, const int32_t *itens,
                                   char *valores, int32_t tamanho, int32_t *qualidades);

/* A time stamp as above into a day count since 1899-12-30 with the time as its fraction.
 * Returns 0, or -1 for a negative stamp. */
ORVEX_OPC_API int32_t ConvertFileTimeToVBDate(int64_t carimbo, double *data);

/* Writes `texto` to the item, converted to the node's data type (read once per item: bytes,
 * integers, floats, booleans, strings). A text that does not fit the type fails (-1).
 * `opcoes` is reserved (0). Returns 0, or -1. */
ORVEX_OPC_API int32_t WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item, const char *texto, int32_t opcoes);

/* Waits until the item's value changes (a data-change notification of a subscription the
 * library creates for the item on first use; when the server refuses subscriptions, the
 * library reads the item at a bounded pace instead), at most `esperaMs` milliseconds.
 * Returns 1 when it changed since the previous call for this item (or since monitoring
 * began), 0 at the time limit or when CancelOPCWait woke it, -1 on failure (connection lost).
 * Does not block the other calls: a write from another thread goes on while one waits. */
ORVEX_OPC_API int32_t WaitOPCItemChange(int32_t conexao, int32_t grupo, int32_t item, int32_t esperaMs);

/* How often the server samples the item for WaitOPCItemChange, in ms, as it revised the
 * library's request for its fastest (the item's monitoring begins here if not yet): a change
 * that comes and goes faster may pass unseen. The pace of reading when the server refuses
 * subscriptions. Returns 0, or -1. */
ORVEX_OPC_API int32_t GetOPCItemSamplingInterval(int32_t conexao, int32_t grupo, int32_t item, double *amostragemMs);

/* Wakes every WaitOPCItemChange on the connection at once (they return 0). Returns 0, or -1
 * for an unknown connection. */
ORVEX_OPC_API int32_t CancelOPCWait(int32_t conexao);

ORVEX_OPC_API int32_t RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item);
ORVEX_OPC_API int32_t RemoveOPCGroup(int32_t conexao, int32_t grupo);
/* Closes the session and the channel (politely when the server still answers) and frees the
 * handle; wakes any waiter. Returns 0, or -1 for an unknown connection. */
ORVEX_OPC_API int32_t DisconnectOPC(int32_t conexao);

/* The calling thread's reason for its last failed call, copied into `texto`; returns its
 * length (0 when the last call succeeded). */
ORVEX_OPC_API int32_t GetOPCLastError(char *texto, int32_t tamanho);

#ifdef __cplusplus
}
#endif

#endif
