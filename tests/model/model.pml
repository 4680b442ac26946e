/* The thread protocol of level/LevelRules.h, level/VolChange.*, plugin/LatestTable.cpp,
 * plugin/Init.cpp and plugin/Check.cpp under x86-TSO, one channel.
 *
 *   spin -DSCENARIO=n [-DFAULT_...] [-DFORBID_W1] [-DFORBID_W2] -a model.pml
 *
 * SCENARIO 1: two reporters and a poller, on a published table.
 * SCENARIO 2: Init's fill, with a Check from inside one of the host's calls,
 *             against a reporter thread and a poller thread.
 * SCENARIO 3: the same against a host thread whose mute state is plain
 *             memory: it sets it, then reports it with ChangeMute.
 * SCENARIO 4: a reporter and two pollers, each with its own array
 *             (SHARED_ARRAY: one array for both).
 * SCENARIO 5: as 2, with a second Init from inside one of the first's host
 *             calls (NEST_AT=1..6 fixes which, else any); DEPTH3: a third
 *             from inside one of the second's (NEST_AT2).
 * SCENARIO 6: as 2, with a Check and then two Inits in a row from inside
 *             one of the first Init's host calls (NEST_AT).
 * SCENARIO 7: two Inits on two threads, a poller with its own array, and a
 *             host thread that reports on whichever callback the host holds.
 * After every thread ends, its buffer drained, one more Check; then the
 * properties below are asserted. */

#ifndef SCENARIO
#define SCENARIO 1
#endif
/* Fills on one host thread, one inside another or one. */
#define ONE_FILL_THREAD (SCENARIO == 2 || SCENARIO == 3 || SCENARIO == 5 || SCENARIO == 6)
#define FILL ONE_FILL_THREAD
#define TWO_THREADS (SCENARIO == 7)

/* How many Inits, and the one whose table Check must read at the end. */
#if SCENARIO == 5 && defined(DEPTH3)
#define NINIT 3
#elif SCENARIO == 5 || SCENARIO == 7
#define NINIT 2
#elif SCENARIO == 6
#define NINIT 3
#else
#define NINIT 1
#endif
#if TWO_THREADS
#define TRACKED 99 /* none: which began last is the threads' race */
#else
#define TRACKED (NINIT - 1)
#endif

#include "tso.pml"
#include "history.pml"
#include "oracle.pml"
#include "protocol.pml"

#define NREP 2 /* reports per reporter */
#ifndef FILL_POLLS
#define FILL_POLLS 1 /* Checks by the poller thread in scenarios 2, 3, 5, 6, 7 */
#endif
#ifndef FILL_REPORTS
#define FILL_REPORTS NY /* at most, by the reporting thread in 2, 5, 6, 7 */
#endif
#ifndef INSIDE_CHECKS
#define INSIDE_CHECKS 1 /* at most, from inside the fills' host calls */
#endif
#ifndef NPOLL
#define NPOLL 2 /* Checks per poller in scenarios 1 and 4 */
#endif

#define T_FINAL 3 /* the thread that makes the last Check */

/* The reports a reporter chooses from: every rule (ALL_OPS), or one that
 * sets a level, one that mutes and one that unmutes. */
#ifdef ALL_OPS
#define ChooseOp(op) \
  if \
  :: op = E_VOL0 :: op = E_VOL1 :: op = E_VOL2 :: op = E_MUTE0 :: op = E_MUTE1 \
  :: op = E_SUB0 :: op = E_SUB1 \
  fi
#else
#define ChooseOp(op) if :: op = E_VOL1 :: op = E_MUTE0 :: op = E_MUTE1 fi
#endif

short start; /* the level the table starts with */

/* The properties, named for the assertions pan reports. */
bool levelAllowed, arrayRight, delivered, quietFalse, readsLast, readsFilled, reportReaches;

#define CHECK_LOCALS \
  byte c_seen, c_flag, c_exp, c_ok, c_old, c_tb; \
  bool c_in, c_first, c_end, c_owed; \
  short c_v

#define REPORT_LOCALS \
  short r_st, r_new; \
  bool r_ok; \
  byte r_tb, r_k, r_n

/* Each thread keeps its choices in its own variables, and hands them to
 * the history as it ends: a step on a thread's own variables is not
 * interleaved with the others'. */

/* A host thread that reports NREP times on table 0; its reports are X or
 * Y. */
proctype Reporter(byte t; bool inY) {
  byte op, k, ops[NREP];
  REPORT_LOCALS;
  do
  :: k < NREP ->
     ChooseOp(op);
     ops[k] = op;
     Report(t, op, NY, false, false);
     k++
  :: else -> break
  od;
  atomic {
    k = 0;
    do
    :: k < NREP ->
       if
       :: inY -> yEv[k] = ops[k]
       :: else -> xEv[k] = ops[k]
       fi;
       ops[k] = 0;
       k++
    :: else -> break
    od;
    if :: inY -> nY = NREP :: else -> nX = NREP fi;
    k = 0; op = 0
  }
}

/* A host thread that polls Check n times into its array's element. */
proctype Poller(byte t; byte elem; byte n) {
  CHECK_LOCALS;
  bool ans;
  byte k;
  do
  :: k < n -> Check(t, elem, ans); ans = false; k++
  :: else -> break
  od
}

#if FILL || TWO_THREADS
/* Init's host calls from the hand-over on, as the fill makes them. */
#define C_ADDINTERFACE 1
#define C_SETCALLBACK 2
#define C_GETPTR 3
#define C_GETVOLUME 4
#define C_ISMUTE 5
#define C_ISSUBMUTE 6

/* The host's own mute state, cell HMUTE: 2 x (which of its changes it
 * holds, 0 for the first) + muted. */
#define MuteState(k, m) (2 * (k) + (m))

/* A fill's locals. Each Init has a process of its own, all on the host's
 * thread t (one store buffer): an Init called from inside a host call hands
 * its work to the process of the next depth and waits for it. */
#define FILL_LOCALS \
  CHECK_LOCALS; \
  byte f_exp, f_ok, f_old, f_last; \
  short f_st, f_new, f_ver, f_v; \
  bool f_ans, f_m

/* A Check from inside a host call the fill is making: the host's own
 * thread, so the fill's store buffer. */
byte insideLeft = INSIDE_CHECKS; /* for all the fills of a run */
inline InsideCheck(t) {
  if
  :: insideLeft > 0 -> insideLeft--; Check(t, ELEM_A, f_ans); f_ans = false
  :: true
  fi
}

/* The host's answers. The tracked fill's are free (GetVolume 0 or 2); the
 * others' are fixed, as no property reads their tables' levels. */
inline HostAnswersVolume(t, tb, d) {
  atomic {
    if
    :: tb == TRACKED ->
       if :: f_v = 0 :: f_v = 2 fi;
       fillV = f_v;
       avDone = true
    :: else -> f_v = 2
    fi;
    printf("T%d host answers GetVolume(0) %d\n", t, f_v)
  }
}

inline HostAnswersMute(t, tb, d) {
#if SCENARIO == 3
  d_step { /* IsMute(0): the host reads its own state */
    LoadBody(t, HMUTE, f_ver);
    f_m = f_ver % 2;
    f_ver = f_ver / 2;
    printf("T%d host answers IsMute(0) %d (its change %d)\n", t, f_m, f_ver);
    aq1Done = true;
    /* It answered from its change f_ver (0: the state it started with):
     * the changes after it come after the answer, and the reports of the
     * changes before it before the answer. */
    xBeforeY[X_AQ1] = xBeforeY[X_AQ1] | (((1 << NY) - 1) & ~((1 << f_ver) - 1));
    if
    :: f_ver > 1 -> yBeforeX[X_AQ1] = yBeforeX[X_AQ1] | ((1 << (f_ver - 1)) - 1)
    :: else
    fi;
    if :: f_m -> aq2Absent = true; yBeforeX[X_AQ2] = 0; fillMuted = true :: else fi;
    f_ver = 0
  }
#else
  atomic {
    if
    :: tb == TRACKED ->
       if :: f_m = false :: f_m = true fi;
       aq1Done = true;
       if :: f_m -> aq2Absent = true; yBeforeX[X_AQ2] = 0; fillMuted = true :: else fi
    :: else -> f_m = false
    fi;
    printf("T%d host answers IsMute(0) %d\n", t, f_m)
  }
#endif
}

inline HostAnswersSubMute(t, tb, d) {
  atomic {
    if
    :: tb == TRACKED ->
#if SCENARIO == 3
       f_m = false; /* this host has no second mute flag */
#else
       if :: f_m = false :: f_m = true fi;
#endif
       aq2Done = true;
       fillMuted = f_m
    :: else -> f_m = false
    fi;
    printf("T%d host answers IsSubMute(0) %d\n", t, f_m)
  }
}

/* Inside the host's call number `call` of the Init at depth d: the host
 * takes the callback when it is SetChangeVolumeCallback, then may call
 * Check, and may call Init (Nest). */
inline TakeCallback(t, tb, call) {
  if
  :: call == C_SETCALLBACK ->
     d_step { hostCb = tb; callbackSet = true; printf("T%d host holds the callback of table %d\n", t, tb) }
  :: else
  fi
}

/* Which host call of the Init at depth d calls Init from inside; 0: none. */
byte nestAt[NTABLE];
/* The host calls Init from inside a call of the Init at depth d - 1, on
 * the same thread, and waits for it to return: each a rendezvous, so one
 * step with the callee's first or last. */
chan callInit[NTABLE] = [0] of { byte };
chan initReturns[NTABLE] = [0] of { bool };
byte nextTable = 1; /* tables are numbered in the order their fills begin */

inline CallInit(t, d) {
  atomic { printf("T%d host calls Init\n", t); nextTable++; callInit[d] ! nextTable - 1 };
  initReturns[d] ? _
}

inline Nest(t, d, call) {
  if
  :: nestAt[d] == call ->
#if SCENARIO == 6
     printf("T%d host calls Check, then Init twice\n", t);
     Check(t, ELEM_A, f_ans); f_ans = false;
     CallInit(t, d + 1);
     CallInit(t, d + 1)
#else
     CallInit(t, d + 1)
#endif
  :: else
  fi
}

inline HostCall(t, tb, d, call) {
  TakeCallback(t, tb, call);
  InsideCheck(t);
  Nest(t, d, call)
}

/* One Init's steps from BeginFill to EndFill, at depth d on thread t, for
 * table tb. */
inline InitBody(t, tb, d) {
  BeginFill(t, tb);
  HostCall(t, tb, d, C_ADDINTERFACE);
  HostCall(t, tb, d, C_SETCALLBACK);
  HostCall(t, tb, d, C_GETPTR);
  HostCall(t, tb, d, C_GETVOLUME);
  HostAnswersVolume(t, tb, d);
  StoreElementAndLevel(t, tb, f_v);
  HostCall(t, tb, d, C_ISMUTE);
  HostAnswersMute(t, tb, d);
  if
  :: !f_m -> HostCall(t, tb, d, C_ISSUBMUTE); HostAnswersSubMute(t, tb, d)
  :: else
  fi;
  if
  :: f_m -> MarkMuted(t, tb)
  :: else
  fi;
  EndFill(t, tb)
}

/* Init on thread t for table tb, from NewTable and the array's Alloc (the
 * table zeroed, the element holding what Alloc left) to EndFill. */
byte returned; /* outermost Inits that have returned */
proctype Fill(byte t; byte tb) {
  FILL_LOCALS;
  InitBody(t, tb, 0);
  atomic { f_v = 0; f_m = false; returned++ }
}

/* The Inits at depth d, one after another, as the host calls them. */
proctype NestedInit(byte t; byte d) {
  FILL_LOCALS;
  byte tb;
end:
  do
  :: callInit[d] ? tb;
     InitBody(t, tb, d);
     atomic { f_v = 0; f_m = false; tb = 0; initReturns[d] ! true }
  od
}

/* Reports from when the host holds a callback, each on the callback it
 * holds: none to FILL_REPORTS. REPORT_AFTER_BOTH: one, once both Inits
 * have returned. */
proctype FillReporter(byte t) {
  byte op, k;
  REPORT_LOCALS;
#ifdef REPORT_AFTER_BOTH
  returned == 2;
  Report(t, E_VOL1, 0, true, true);
#else
  callbackSet;
  do
  :: k < FILL_REPORTS -> ChooseOp(op); Report(t, op, 0, true, true); k++
  :: break
  od;
#endif
  atomic { k = 0; op = 0; r_n = 0 }
}

/* The host's own mute state is plain memory: each change is stored there,
 * then reported with ChangeMute; IsMute reads it. */
proctype HostMute() {
  byte k, ops[NY];
  REPORT_LOCALS;
  bool m;
  callbackSet;
  do
  :: k < NY ->
     if :: m = false :: m = true fi;
     ops[k] = (m -> E_MUTE1 : E_MUTE0);
     d_step { StampStart(k); StoreBody(1, HMUTE, MuteState(k + 1, m)); printf("T1 host: its mute state = %d (buffered)\n", m) };
     Report(1, ops[k], k, false, false);
     k++
  :: break
  od;
  atomic {
    nY = k;
    k = 0;
    do
    :: k < NY -> yEv[k] = ops[k]; ops[k] = 0; k++
    :: else -> break
    od;
    k = 0; m = false
  }
}
#endif

init {
  CHECK_LOCALS;
  bool ans;

  atomic {
#if FILL || TWO_THREADS
    mem[LATEST] = NULL;
    mem[ELEM_A] = 9; /* what the host's Alloc left in the array */
    mem[ELEM_B] = 9;
    start = 0;
#if SCENARIO == 5 || SCENARIO == 6
#ifdef NEST_AT
    nestAt[0] = NEST_AT;
#else
    if
    :: nestAt[0] = C_ADDINTERFACE :: nestAt[0] = C_SETCALLBACK :: nestAt[0] = C_GETPTR
    :: nestAt[0] = C_GETVOLUME :: nestAt[0] = C_ISMUTE :: nestAt[0] = C_ISSUBMUTE
    fi;
#endif
    run NestedInit(0, 1);
#endif
#if SCENARIO == 5 && defined(DEPTH3)
#ifdef NEST_AT2
    nestAt[1] = NEST_AT2;
#else
    if
    :: nestAt[1] = C_ADDINTERFACE :: nestAt[1] = C_SETCALLBACK :: nestAt[1] = C_GETPTR
    :: nestAt[1] = C_GETVOLUME :: nestAt[1] = C_ISMUTE :: nestAt[1] = C_ISSUBMUTE
    fi;
#endif
    run NestedInit(0, 2);
#endif
#if SCENARIO == 3
    if :: mem[HMUTE] = MuteState(0, 0) :: mem[HMUTE] = MuteState(0, 1) fi;
#endif
    run Fill(0, 0);
#if TWO_THREADS
    run Fill(1, 1);
    run Poller(2, ELEM_B, FILL_POLLS);
    run FillReporter(3);
#elif SCENARIO == 3
    run HostMute();
    run Poller(2, ELEM_A, FILL_POLLS);
#else
    run FillReporter(1);
    run Poller(2, ELEM_A, FILL_POLLS);
#endif
#else
    /* A table Init published, its levels delivered. */
    fillBegun = true;
    published = true;
    ended[0] = true;
    start = 2;
    mem[LATEST] = TABLE;
    mem[LEVEL] = start;
    mem[ELEM_A] = start;
    mem[ELEM_B] = start;
    run Reporter(0, false);
#if SCENARIO == 1
    run Reporter(1, true);
    run Poller(2, ELEM_A, NPOLL);
#else
    run Poller(1, ELEM_A, NPOLL);
#ifdef SHARED_ARRAY
    run Poller(2, ELEM_A, NPOLL);
#else
    run Poller(2, ELEM_B, NPOLL);
#endif
#endif
#endif
    run Drainer()
  };

  /* Every thread has ended and every buffer is empty. */
  timeout;
  assert(openFills == 0 && sb[0].n + sb[1].n + sb[2].n + sb[3].n == 0);
  printf("T%d final Check\n", T_FINAL);
#if TWO_THREADS
  Check(T_FINAL, ELEM_B, ans);
#else
  Check(T_FINAL, ELEM_A, ans);
#endif
  d_step { FlushBody(T_FINAL) };

#if TWO_THREADS
  d_step {
    printf("g_pVolChange %d, array B %d\n", mem[LATEST], mem[ELEM_B]);
    /* Once both returned, Check reads the filled table of one of them. */
    readsFilled = IsTable(mem[LATEST]) && ended[TableOf(mem[LATEST])];
    assert(readsFilled);
#ifdef REPORT_AFTER_BOTH
    /* Not promised: the host may hold the other Init's callback. */
    reportReaches = (mem[ELEM_B] == 1 || mem[ELEM_B] == -1);
    assert(reportReaches)
#endif
  }
#else
  d_step {
#if FILL
    nX = NX;
    xEv[X_AV] = E_NOP;
    xEv[X_ST] = E_SET;
    xEv[X_AQ1] = E_NOP;
    xEv[X_AQ2] = E_NOP;
    xEv[X_MK] = (fillMuted -> E_MARK : E_NOP);
    /* A window forbidden: the fill's effect is where its answer is. */
#ifdef FORBID_W1
    glued[X_ST] = true;
#endif
#ifdef FORBID_W2
    if
    :: fillMuted && aq2Absent -> glued[X_AQ2] = true; glued[X_MK] = true
    :: fillMuted && !aq2Absent -> glued[X_MK] = true
    :: else
    fi;
#endif
#endif
    Outcomes(start)
  };

  d_step {
#if FILL
    printf("g_pVolChange %d, level %d, array %d; outcomes allowed (bit level+2): %d\n", mem[LATEST], mem[LV(TRACKED)], mem[ELEM_A], allowed);
    /* From the end of the fills, Check reads the table of the Init that
     * began last. */
    readsLast = (mem[LATEST] == TBL(TRACKED));
    assert(readsLast);
    levelAllowed = Allowed(mem[LV(TRACKED)]);
    assert(levelAllowed);
    if
    :: noted || reported || straddled ->
       arrayRight = (mem[ELEM_A] == mem[LV(TRACKED)]);
       assert(arrayRight);
       delivered = anyTrue;
       assert(delivered)
    :: else ->
       /* Not delivered: the array holds what the fills wrote in it. */
       quietFalse = (!anyTrue && mem[ELEM_A] == lastPlain);
       assert(quietFalse)
    fi
#else
    printf("level %d, array %d; outcomes allowed (bit level+2): %d\n", mem[LEVEL], mem[ELEM_A], allowed);
    levelAllowed = Allowed(mem[LEVEL]);
    assert(levelAllowed);
#if SCENARIO == 4 && !defined(SHARED_ARRAY)
    arrayRight = (mem[ELEM_A] == mem[LEVEL] || mem[ELEM_B] == mem[LEVEL]);
    assert(arrayRight)
#else
    arrayRight = (mem[ELEM_A] == mem[LEVEL]);
    assert(arrayRight)
#endif
#endif
  }
#endif
}
