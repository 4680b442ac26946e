/* x86-TSO memory for the thread protocol's model.
 *
 * Memory is an array of cells. Each thread has its own FIFO store buffer:
 * a plain store enters it, a load reads the thread's newest buffered store
 * to that cell or else memory, and the Drainer moves any thread's oldest
 * entry to memory at any moment. A locked instruction (lock cmpxchg, xchg)
 * first empties its thread's buffer into memory, then reads and writes
 * memory, all in one atomic step.
 *
 * The ...Body inlines are for use inside a d_step; the others are steps.
 * The printf's show a counterexample's steps when SPIN replays it. */

#define NTHREAD 4
#define BUFSIZE 4

/* Cells. Tables are numbered from 0 in the order their fills begin; each
 * has the signed level of channel 0 and its flag. */
#define LATEST 0    /* g_pVolChange: NULL, FILLING, CHECKED or TBL(i) (protocol.pml) */
#define FILLS 1     /* g_fillsOpen: fills begun and not yet ended */
#define LASTBEGUN 2 /* g_pLastBegun: TBL(i) of the fill that began last */
#define ELEM_A 3    /* the host's array element 0 (the first poller's) */
#define ELEM_B 4    /* the second poller's array element 0 */
#define HMUTE 5     /* the host's own mute state: which of its changes it holds */
#define NTABLE 3
#define LV(i) (6 + 2 * (i)) /* table i's signed level of channel 0 */
#define FL(i) (7 + 2 * (i)) /* table i's bChange */
#define LEVEL LV(0)
#define FLAG FL(0)
#define NCELL (6 + 2 * NTABLE)

typedef StoreBuffer {
  byte cell[BUFSIZE];
  short val[BUFSIZE];
  byte n
};

short mem[NCELL];
StoreBuffer sb[NTHREAD];
hidden byte tso_i;

inline LoadBody(t, c, r) {
  r = mem[c];
  tso_i = 0;
  do
  :: tso_i < sb[t].n ->
     if
     :: sb[t].cell[tso_i] == c -> r = sb[t].val[tso_i]
     :: else -> skip
     fi;
     tso_i++
  :: else -> break
  od;
  tso_i = 0
}

/* The buffer is sized for the most plain stores any thread makes between
 * two locked instructions; the assertion shows it never fills. */
inline StoreBody(t, c, v) {
  assert(sb[t].n < BUFSIZE);
  sb[t].cell[sb[t].n] = c;
  sb[t].val[sb[t].n] = v;
  sb[t].n++
}

inline FlushBody(t) {
  tso_i = 0;
  do
  :: tso_i < sb[t].n ->
     mem[sb[t].cell[tso_i]] = sb[t].val[tso_i];
     sb[t].cell[tso_i] = 0;
     sb[t].val[tso_i] = 0;
     tso_i++
  :: else -> break
  od;
  sb[t].n = 0;
  tso_i = 0
}

inline PrintCell(c) {
  if
  :: c == LATEST -> printf("g_pVolChange")
  :: c == FILLS -> printf("g_fillsOpen")
  :: c == LASTBEGUN -> printf("g_pLastBegun")
  :: c == ELEM_A -> printf("array")
  :: c == ELEM_B -> printf("array B")
  :: c == HMUTE -> printf("host mute state")
  :: c >= LV(0) && (c - LV(0)) % 2 == 0 -> printf("table %d level", (c - LV(0)) / 2)
  :: c >= LV(0) && (c - LV(0)) % 2 == 1 -> printf("table %d flag", (c - LV(0)) / 2)
  fi
}

inline DrainOldestBody(t) {
  tso_i = sb[t].cell[0];
  printf("T%d buffer drains: ", t);
  PrintCell(tso_i);
  if
  :: tso_i == HMUTE -> printf(" = muted %d (its change %d)\n", sb[t].val[0] % 2, sb[t].val[0] / 2)
  :: else -> printf(" = %d\n", sb[t].val[0])
  fi;
  mem[sb[t].cell[0]] = sb[t].val[0];
  tso_i = 1;
  do
  :: tso_i < sb[t].n ->
     sb[t].cell[tso_i - 1] = sb[t].cell[tso_i];
     sb[t].val[tso_i - 1] = sb[t].val[tso_i];
     tso_i++
  :: else -> break
  od;
  sb[t].n--;
  sb[t].cell[sb[t].n] = 0;
  sb[t].val[sb[t].n] = 0;
  tso_i = 0
}

/* lock cmpxchg: on failure, expect takes the value found (as
 * compare_exchange does). */
inline CasBody(t, c, expect, desired, ok) {
  FlushBody(t);
  if
  :: mem[c] == expect -> mem[c] = desired; ok = true
  :: else -> expect = mem[c]; ok = false
  fi
}

/* lock xadd: old takes the value found. */
inline XaddBody(t, c, delta, old) {
  FlushBody(t);
  old = mem[c];
  mem[c] = old + delta
}

/* xchg (always locked on x86). */
inline XchgBody(t, c, desired, old) {
  FlushBody(t);
  old = mem[c];
  mem[c] = desired
}

inline Load(t, c, r) { d_step { LoadBody(t, c, r) } }
inline Store(t, c, v) { d_step { StoreBody(t, c, v) } }

proctype Drainer() {
end:
  do
  :: d_step { sb[0].n > 0 -> DrainOldestBody(0) }
  :: d_step { sb[1].n > 0 -> DrainOldestBody(1) }
  :: d_step { sb[2].n > 0 -> DrainOldestBody(2) }
  :: d_step { sb[3].n > 0 -> DrainOldestBody(3) }
  od
}
