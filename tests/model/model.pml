/* The thread protocol of level/VolChange.cpp, plugin/LatestTable.cpp,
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
 * After every thread ends, its buffer drained, one more Check; then the
 * properties below are asserted. */

#include "tso.pml"
#include "history.pml"
#include "oracle.pml"
#include "protocol.pml"

#ifndef SCENARIO
#define SCENARIO 1
#endif
#define FILL (SCENARIO == 2 || SCENARIO == 3)

#define NREP 2 /* reports per reporter */
#ifndef FILL_POLLS
#define FILL_POLLS 1 /* Checks by the poller thread in scenarios 2 and 3 */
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
bool levelAllowed, arrayRight, delivered, quietFalse, quietOrDelivered;

#define CHECK_LOCALS \
  byte c_seen, c_flag, c_exp, c_ok, c_old; \
  bool c_in, c_first, c_end; \
  short c_v

/* Each thread keeps its choices in its own variables, and hands them to
 * the history as it ends: a step on a thread's own variables is not
 * interleaved with the others'. */

/* A host thread that reports NREP times; its reports are X or Y. */
proctype Reporter(byte t; bool inY) {
  byte op, k, ops[NREP];
  short r_st, r_new;
  bool r_ok;
  do
  :: k < NREP ->
     ChooseOp(op);
     ops[k] = op;
     Report(t, op, NY, false);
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

#if FILL
/* A Check from inside the host's call the fill is making, at most one per
 * Init: the host's own thread, so the fill's store buffer. */
inline InsideCheck() {
  if
  :: f_inside -> f_inside = false; Check(0, ELEM_A, f_ans); f_ans = false
  :: true
  fi
}

/* The host's GetVolume(0) answers. */
#ifndef FILL_V
#define FILL_V :: f_v = 0 :: f_v = 2
#endif

/* The host's own mute state, cell HMUTE: 2 x (which of its changes it
 * holds, 0 for the first) + muted. */
#define MuteState(k, m) (2 * (k) + (m))

/* Init on thread 0, from NewTable and the array's Alloc (the table zeroed,
 * the element holding what Alloc left) to EndFill. */
proctype Fill() {
  CHECK_LOCALS;
  byte f_exp, f_ok, f_old;
  short f_st, f_new, f_v, f_ver;
  bool f_ans, f_m, f_inside = true;

  BeginFill(0);
  /* From inside AddInterface, SetChangeVolumeCallback or GetPtr(0): no
   * step of the fill's comes between them but the host's knowing the
   * table, which only lets reports come earlier. */
  InsideCheck();
  atomic { /* GetVolume(0) */
    if FILL_V fi;
    printf("T0 host answers GetVolume(0) %d\n", f_v);
    fillV = f_v;
    avDone = true
  };
  InsideCheck(); /* from inside GetVolume(0) */
  StoreElementAndLevel(0, f_v);
#if SCENARIO == 3
  d_step { /* IsMute(0): the host reads its own state */
    LoadBody(0, HMUTE, f_ver);
    f_m = f_ver % 2;
    f_ver = f_ver / 2;
    printf("T0 host answers IsMute(0) %d (its change %d)\n", f_m, f_ver);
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
  };
#else
  atomic { /* IsMute(0) */
    if :: f_m = false :: f_m = true fi;
    printf("T0 host answers IsMute(0) %d\n", f_m);
    aq1Done = true;
    if :: f_m -> aq2Absent = true; yBeforeX[X_AQ2] = 0; fillMuted = true :: else fi
  };
#endif
  InsideCheck(); /* from inside IsMute(0) */
  if
  :: !f_m ->
     atomic { /* IsSubMute(0) */
#if SCENARIO == 3
       f_m = false; /* this host has no second mute flag */
#else
       if :: f_m = false :: f_m = true fi;
#endif
       printf("T0 host answers IsSubMute(0) %d\n", f_m);
       aq2Done = true;
       fillMuted = f_m
     };
     InsideCheck() /* from inside IsSubMute(0) */
  :: else
  fi;
  if
  :: f_m -> MarkMuted(0)
  :: else
  fi;
  EndFill(0);
  atomic { f_v = 0; f_m = false; f_inside = false }
}

/* Reports during and after the fill, from when the host holds the table:
 * none, one or NY. */
proctype FillReporter() {
  byte op, k, ops[NY];
  short r_st, r_new;
  bool r_ok;
  callbackSet;
  do
  :: k < NY -> ChooseOp(op); ops[k] = op; Report(1, op, k, true); k++
  :: break
  od;
  atomic {
    nY = k;
    k = 0;
    do
    :: k < NY -> yEv[k] = ops[k]; ops[k] = 0; k++
    :: else -> break
    od;
    k = 0; op = 0
  }
}

/* The host's own mute state is plain memory: each change is stored there,
 * then reported with ChangeMute; IsMute reads it. */
proctype HostMute() {
  byte k, ops[NY];
  short r_st, r_new;
  bool r_ok, m;
  callbackSet;
  do
  :: k < NY ->
     if :: m = false :: m = true fi;
     ops[k] = (m -> E_MUTE1 : E_MUTE0);
     d_step { StampStart(k); StoreBody(1, HMUTE, MuteState(k + 1, m)); printf("T1 host: its mute state = %d (buffered)\n", m) };
     Report(1, ops[k], k, false);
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
#if FILL
    mem[LATEST] = NULL;
    mem[LEVEL] = 0;
    mem[ELEM_A] = 9; /* what the host's Alloc left in the array */
    start = 0;
#if SCENARIO == 3
    if :: mem[HMUTE] = MuteState(0, 0) :: mem[HMUTE] = MuteState(0, 1) fi;
#endif
    run Fill();
#if SCENARIO == 2
    run FillReporter();
#else
    run HostMute();
#endif
    run Poller(2, ELEM_A, FILL_POLLS);
#else
    /* A table Init published, its levels delivered. */
    fillBegun = true;
    fillDone = true;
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
  assert(fillDone && sb[0].n + sb[1].n + sb[2].n == 0);
  printf("T%d final Check\n", T_FINAL);
  Check(T_FINAL, ELEM_A, ans);
  d_step { FlushBody(T_FINAL) };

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
    printf("level %d, array %d; outcomes allowed (bit level+2): %d\n", mem[LEVEL], mem[ELEM_A], allowed);
    levelAllowed = Allowed(mem[LEVEL]);
    assert(levelAllowed);
#if FILL
    if
    :: noted || reported ->
       arrayRight = (mem[ELEM_A] == mem[LEVEL]);
       assert(arrayRight);
       delivered = anyTrue;
       assert(delivered)
    :: else ->
       /* Not delivered: the array holds what the fill stored in it. */
       quietFalse = (!anyTrue && mem[ELEM_A] == fillV);
       /* A Check that straddled EndFill may count as during or after it. */
       quietOrDelivered = quietFalse || (anyTrue && mem[ELEM_A] == mem[LEVEL]);
       if
       :: straddled -> assert(quietOrDelivered)
       :: else -> assert(quietFalse)
       fi
    fi
#elif SCENARIO == 4 && !defined(SHARED_ARRAY)
    arrayRight = (mem[ELEM_A] == mem[LEVEL] || mem[ELEM_B] == mem[LEVEL]);
    assert(arrayRight)
#else
    arrayRight = (mem[ELEM_A] == mem[LEVEL]);
    assert(arrayRight)
#endif
  }
}
