/*
 * The messages between corvantix-input-counter and a reader (the tracker) on
 * the Unix stream socket CORVANTIX_INPUT_COUNTER_SOCKET.
 *
 * Every request gets exactly one reply. Both have a fixed size and no field
 * of variable length; both ends run on one machine, so fields are in the
 * host's byte order. A reader sends one request, reads one reply of exactly
 * sizeof(struct corvantix_input_counter_reply) bytes, and only then sends
 * the next request.
 *
 * Plain C (C11 and later) and C++: the service and the tracker include this
 * same file.
 */
#ifndef CORVANTIX_INPUT_COUNTER_PROTOCOL_H
#define CORVANTIX_INPUT_COUNTER_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

#define CORVANTIX_INPUT_COUNTER_SOCKET "/run/corvantix-input-counter.sock"

/* "CXIC" in the first four bytes of every message on a little-endian host. */
#define CORVANTIX_INPUT_COUNTER_MAGIC 0x43495843u
#define CORVANTIX_INPUT_COUNTER_VERSION 1u

/* Request types. */
enum {
  /* Key and button presses since this connection's previous ASK (or RESET,
     or since it connected). Each connection has its own baseline, so two
     readers never take each other's presses. Counts move in whole seconds:
     an ask sees the presses made before the start of the current second,
     and asking again within the same second gives nothing new. */
  CORVANTIX_INPUT_COUNTER_ASK = 1,
  /* Sets this connection's baseline to now; answered by COUNTS with zero
     counts. Like the counts, "now" is the start of the current second. */
  CORVANTIX_INPUT_COUNTER_RESET = 2
};

/* Reply types. */
enum { CORVANTIX_INPUT_COUNTER_COUNTS = 1, CORVANTIX_INPUT_COUNTER_REFUSED = 2 };

/* Bits of `status` in a COUNTS reply. */
enum {
  /* No input device could be read when the request was answered: the
     counts are unknown, not zero. */
  CORVANTIX_INPUT_COUNTER_STATUS_NO_DEVICES = 1u << 0,
  /* A device reported lost events (its queue overflowed) or went away in
     the middle of a report since the previous ask: the counts may be low. */
  CORVANTIX_INPUT_COUNTER_STATUS_EVENTS_LOST = 1u << 1,
  /* Another session was active on the seat since the previous ask: counting
     restarted when the seat last changed hands, and the presses before that
     are not given. */
  CORVANTIX_INPUT_COUNTER_STATUS_RESTARTED = 1u << 2
};

/* `reason` of a REFUSED reply. After BAD_REQUEST and BUSY the service closes
   the connection; after the others it stays open and a later request may be
   answered. */
enum {
  /* The connecting process's user does not own the seat's active session. */
  CORVANTIX_INPUT_COUNTER_REFUSED_NOT_ACTIVE_USER = 1,
  /* The seat has no active session. */
  CORVANTIX_INPUT_COUNTER_REFUSED_NO_ACTIVE_SESSION = 2,
  /* The request was not one of the requests above. */
  CORVANTIX_INPUT_COUNTER_REFUSED_BAD_REQUEST = 3,
  /* The login manager (logind) could not be asked who is active. */
  CORVANTIX_INPUT_COUNTER_REFUSED_SESSION_UNKNOWN = 4,
  /* Too many connections are open. */
  CORVANTIX_INPUT_COUNTER_REFUSED_BUSY = 5
};

struct corvantix_input_counter_request {
  uint32_t magic;   /* CORVANTIX_INPUT_COUNTER_MAGIC */
  uint16_t version; /* CORVANTIX_INPUT_COUNTER_VERSION */
  uint16_t type;    /* ASK or RESET */
};

struct corvantix_input_counter_reply {
  uint32_t magic;   /* CORVANTIX_INPUT_COUNTER_MAGIC */
  uint16_t version; /* CORVANTIX_INPUT_COUNTER_VERSION */
  uint16_t type;    /* COUNTS or REFUSED */
  uint32_t status;  /* COUNTS: STATUS_* bits; REFUSED: 0 */
  uint32_t reason;  /* REFUSED: REFUSED_*; COUNTS: 0 */
  uint64_t keys;    /* COUNTS: keyboard key presses; REFUSED: 0 */
  uint64_t buttons; /* COUNTS: pointer, touchpad, pen and game-pad button presses; REFUSED: 0 */
};

#ifdef __cplusplus
#define CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(sizeof(struct corvantix_input_counter_request) == 8, "a request is 8 bytes");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_request, version) == 4,
                                      "request version at byte 4");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_request, type) == 6,
                                      "request type at byte 6");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(sizeof(struct corvantix_input_counter_reply) == 32, "a reply is 32 bytes");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, version) == 4,
                                      "reply version at byte 4");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, type) == 6,
                                      "reply type at byte 6");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, status) == 8,
                                      "reply status at byte 8");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, reason) == 12,
                                      "reply reason at byte 12");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, keys) == 16,
                                      "reply keys at byte 16");
CORVANTIX_INPUT_COUNTER_STATIC_ASSERT(offsetof(struct corvantix_input_counter_reply, buttons) == 24,
                                      "reply buttons at byte 24");

#undef CORVANTIX_INPUT_COUNTER_STATIC_ASSERT

#endif /* CORVANTIX_INPUT_COUNTER_PROTOCOL_H */
