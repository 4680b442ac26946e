/* The plug-in's steps, one Promela step per instruction that touches
 * shared memory, under the memory of tso.pml. Channel 0 only. The FAULT_*
 * switches seed faults that the model must find. */

/* g_pVolChange's and g_pLastBegun's values. */
#define NULL 0
#define FILLING 1 /* g_filling: its flag raised for good */
#define CHECKED 2 /* g_fillingChecked: its flag lowered for good */
#define TBL(i) (3 + (i)) /* the table of the i-th fill to begin */
#define IsTable(p) ((p) >= 3)
#define TableOf(p) ((p) - 3)
#define TABLE TBL(0)

/* The level's rules as level/LevelRules.h writes them (VolumeRule,
 * MuteRule, SubMuteRule); the oracle has its own. */
#define Magnitude(s) ((s) < 0 -> -(s) : (s))
inline ProductRule(op, stored, out) {
  if
  :: op == E_VOL0 -> out = 0
  :: op == E_VOL1 -> out = (stored < 0 -> -1 : 1)
  :: op == E_VOL2 -> out = (stored < 0 -> -2 : 2)
  :: op == E_MUTE1 || op == E_SUB1 -> out = -Magnitude(stored)
  :: op == E_MUTE0 -> out = Magnitude(stored)
  :: op == E_SUB0 -> out = stored
  fi
}

inline PrintOp(op) {
  if
  :: op == E_VOL0 -> printf("ChangeVolume(0, 0)")
  :: op == E_VOL1 -> printf("ChangeVolume(0, 1)")
  :: op == E_VOL2 -> printf("ChangeVolume(0, 2)")
  :: op == E_MUTE0 -> printf("ChangeMute(0, 0)")
  :: op == E_MUTE1 -> printf("ChangeMute(0, 1)")
  :: op == E_SUB0 -> printf("ChangeSubMute(0, 0)")
  :: op == E_SUB1 -> printf("ChangeSubMute(0, 1)")
  fi
}

/* VolChange::Report on channel 0 of table 0 by thread t: Apply's relaxed
 * load and compare-and-swap loop, then the flag's release store. k is the
 * report's place in Y (NY when it is not in Y); start: the load is its
 * first instruction (the host changed no state of its own before it).
 * pick: the report goes to the table whose callback the host holds
 * (hostCb), read in the same step as the first load; it is in Y when that
 * is the table the oracle follows (TRACKED). The report takes effect at
 * its successful compare-and-swap; a faulty one that writes no level in
 * memory there has no moment of effect, and the oracle may place it
 * anywhere after its start. Locals: r_st, r_new,
 * r_ok, r_tb, r_k, r_n. */
inline Report(t, op, k, start, pick) {
#ifdef FAULT_FLAG_FIRST
  d_step {
    if
    :: pick ->
       r_tb = hostCb;
       if
       :: r_tb == TRACKED && r_n < NY -> r_k = r_n; r_n++; yEv[r_k] = op; nY = r_n
       :: else -> r_k = NY
       fi
    :: else -> r_tb = 0; r_k = k
    fi;
    if :: start -> StampStart(r_k) :: else fi; StoreBody(t, FL(r_tb), 1); printf("T%d ", t); PrintOp(op); printf(": flag = 1 (buffered)\n") };
  d_step { LoadBody(t, LV(r_tb), r_st); printf("T%d ", t); PrintOp(op); printf(": load level %d\n", r_st) };
#else
  d_step {
    if
    :: pick ->
       r_tb = hostCb;
       if
       :: r_tb == TRACKED && r_n < NY -> r_k = r_n; r_n++; yEv[r_k] = op; nY = r_n
       :: else -> r_k = NY
       fi
    :: else -> r_tb = 0; r_k = k
    fi;
    if :: start -> StampStart(r_k) :: else fi; LoadBody(t, LV(r_tb), r_st); printf("T%d ", t); PrintOp(op); printf(": load level %d\n", r_st) };
#endif
#if defined(FAULT_REPORT_PLAIN)
  d_step { ProductRule(op, r_st, r_new); StoreBody(t, LV(r_tb), r_new); printf("T%d ", t); PrintOp(op); printf(": level = %d (buffered)\n", r_new) };
#elif defined(FAULT_SKIP_NOCHANGE)
  d_step { ProductRule(op, r_st, r_new) };
  if
  :: r_new == r_st -> d_step { printf("T%d ", t); PrintOp(op); printf(": no change, no locked instruction\n") }
  :: else ->
     do
     :: d_step {
          ProductRule(op, r_st, r_new);
          CasBody(t, LV(r_tb), r_st, r_new, r_ok);
          if :: r_ok -> StampEffect(r_k) :: else fi;
          printf("T%d ", t); PrintOp(op); printf(" on table %d: lock cmpxchg", r_tb); printf(" level -> %d: %d (level %d)\n", r_new, r_ok, mem[LV(r_tb)])
        };
        if :: r_ok -> break :: else fi
     od
  fi;
#else
  do
  :: d_step {
       ProductRule(op, r_st, r_new);
       CasBody(t, LV(r_tb), r_st, r_new, r_ok);
       if :: r_ok -> StampEffect(r_k) :: else fi;
       printf("T%d ", t); PrintOp(op); printf(" on table %d: lock cmpxchg", r_tb); printf(" level -> %d: %d (level %d)\n", r_new, r_ok, mem[LV(r_tb)])
     };
     if :: r_ok -> break :: else fi
  od;
#endif
#ifndef FAULT_FLAG_FIRST
  atomic { StoreBody(t, FL(r_tb), 1); printf("T%d ", t); PrintOp(op); printf(": flag = 1 (buffered)\n") };
#endif
  atomic { r_st = 0; r_new = 0; r_ok = 0; r_tb = 0; r_k = 0 }
}


/* Check(array) by thread t, elem its array's element 0; answer gets the
 * result. Each step that ends the call also records, in the same step,
 * what the promises about Checks during fills need (CheckEnds). Locals:
 * c_seen, c_flag, c_exp, c_ok, c_old, c_tb, c_v, c_in, c_first, c_end,
 * c_owed. */
inline Check(t, elem, answer) {
  d_step {
    LoadBody(t, LATEST, c_seen); /* the acquire load of g_pVolChange */
    printf("T%d Check: load g_pVolChange %d\n", t, c_seen);
    /* It began while a fill was under way (one was begun, and the last
     * to end has not yet published). */
    c_in = fillBegun && !published;
    /* The first Check after the fills, with a Check during them before. */
    c_first = published && noted && !anyTrue;
    answer = false;
    if
    :: c_seen == NULL || c_seen == CHECKED -> CheckEnds(t, answer) /* CHECKED's flag: lowered */
    :: else
    fi
  };
  if
  :: c_seen == FILLING -> CopyLevels(t, elem, answer) /* FILLING's flag: raised */
  :: IsTable(c_seen) ->
     d_step {
       c_tb = TableOf(c_seen);
       LoadBody(t, FL(c_tb), c_flag);
       printf("T%d Check: load table %d flag %d\n", t, c_tb, c_flag);
       if :: !c_flag -> CheckEnds(t, answer) :: else fi
     };
     if
     :: c_flag -> CopyLevels(t, elem, answer)
     :: else
     fi
  :: else
  fi;
  atomic { c_seen = 0; c_flag = 0; c_exp = 0; c_ok = 0; c_old = 0; c_tb = 0; c_v = 0; c_in = 0; c_first = 0; c_end = 0; c_owed = 0 }
}

/* The call returns answer; the promises about fills, asserted as it
 * returns. With the fills on one host thread (ONE_FILL_THREAD):
 *   fillAnswersFalse: a Check returning while a fill is under way (any of
 *     them, nested) answers false;
 *   firstDelivers: the first Check to start after the fills, when a Check
 *     ran during them, answers true, unless another Check delivered while
 *     it ran;
 *   straddleDelivers: a Check that began during the fills and returns
 *     after the last one published answers true. */
bool fillAnswersFalse, firstDelivers, straddleDelivers;
inline CheckEnds(t, answer) {
  printf("T%d Check answers %d\n", t, answer);
#if ONE_FILL_THREAD
  fillAnswersFalse = published || !fillBegun || !answer;
  assert(fillAnswersFalse);
  firstDelivers = !c_first || answer || anyTrue;
  assert(firstDelivers);
  straddleDelivers = !(c_in && published) || answer;
  assert(straddleDelivers);
#endif
  anyTrue = anyTrue || answer;
  noted = noted || (c_in && !published);
  straddled = straddled || (c_in && published);
  c_end = true
}

/* The copy: only of a table whose fill has ended (copiesFilled). No path
 * of TableToCopy hands a stand-in on. */
bool copiesFilled;
inline CopyOne(t, elem, answer) {
  d_step {
    copiesFilled = ended[c_tb];
    assert(copiesFilled);
    LoadBody(t, LV(c_tb), c_v);
    printf("T%d Check: load table %d level %d\n", t, c_tb, c_v)
  };
  d_step { StoreBody(t, elem, c_v); printf("T%d Check: array = %d (buffered)\n", t, c_v); answer = true; CheckEnds(t, answer) }
}

/* CopyLevels, with TableToCopy: for the stand-in g_filling, its
 * compare-and-swap g_filling -> g_fillingChecked; failing, the value found
 * is the other stand-in (answer false) or the table a fill published since
 * (owed: delivered whatever its flag). */
inline CopyLevels(t, elem, answer) {
  if
  :: c_seen == FILLING ->
#ifdef FAULT_TTC_NO_NOTE
     d_step { printf("T%d Check: TableToCopy gives null, nothing noted\n", t); CheckEnds(t, answer) }
#else
     d_step {
       c_exp = FILLING;
       CasBody(t, LATEST, c_exp, CHECKED, c_ok);
       printf("T%d Check: lock cmpxchg g_pVolChange FILLING -> CHECKED: %d (found %d)\n", t, c_ok, c_exp);
       if
       :: c_ok || c_exp == CHECKED -> CheckEnds(t, answer)
       :: else ->
#ifdef FAULT_OWED_DROPPED
          CheckEnds(t, answer) /* the fill ended meanwhile: answered false */
#else
          c_seen = c_exp; c_tb = TableOf(c_exp); c_owed = true /* the fill ended meanwhile: its table */
#endif
       fi
     }
#endif
  :: else
  fi;
  if
  :: !c_end ->
#if defined(FAULT_LOWER_AFTER_COPY)
     d_step {
       copiesFilled = ended[c_tb];
       assert(copiesFilled);
       LoadBody(t, LV(c_tb), c_v);
       printf("T%d Check: load table %d level %d\n", t, c_tb, c_v)
     };
     d_step { StoreBody(t, elem, c_v); printf("T%d Check: array = %d (buffered)\n", t, c_v) };
     d_step { XchgBody(t, FL(c_tb), 0, c_old); printf("T%d Check: xchg flag 0, was %d\n", t, c_old); answer = c_old || c_owed; CheckEnds(t, answer) }
#else
#if defined(FAULT_FLAG_LOADSTORE)
     d_step { LoadBody(t, FL(c_tb), c_old); printf("T%d Check: load flag %d\n", t, c_old); if :: !c_old && !c_owed -> CheckEnds(t, answer) :: else fi };
     if :: c_old -> d_step { StoreBody(t, FL(c_tb), 0); printf("T%d Check: flag = 0 (buffered)\n", t) } :: else fi;
#else
     d_step { XchgBody(t, FL(c_tb), 0, c_old); printf("T%d Check: xchg table %d flag 0, was %d\n", t, c_tb, c_old); if :: !c_old && !c_owed -> CheckEnds(t, answer) :: else fi };
#endif
     if
     :: c_old || c_owed -> CopyOne(t, elem, answer)
     :: else
     fi
#endif
  :: else
  fi
}

/* BeginFill(table tb) by thread t: the count's lock xadd, the plain store
 * of g_pLastBegun, the load of g_pVolChange and, unless it found a
 * stand-in, one strong compare-and-swap to g_filling. The Check-during-fill
 * promises start when the first stand-in is in memory (fillBegun). Locals:
 * f_exp, f_ok, f_old. */
inline BeginFill(t, tb) {
  d_step {
#ifdef FAULT_COUNT_MOD2
    XaddBody(t, FILLS, 1, f_old); mem[FILLS] = mem[FILLS] % 2;
#else
    XaddBody(t, FILLS, 1, f_old);
#endif
    printf("T%d BeginFill(table %d): lock xadd g_fillsOpen +1, was %d\n", t, tb, f_old);
    openFills++;
    f_old = 0
  };
  d_step { StoreBody(t, LASTBEGUN, TBL(tb)); printf("T%d BeginFill: g_pLastBegun = table %d (buffered)\n", t, tb) };
  d_step { LoadBody(t, LATEST, f_exp); printf("T%d BeginFill: load g_pVolChange %d\n", t, f_exp) };
#ifdef FAULT_BEGIN_HIDES_NOTED
  if
  :: f_exp != FILLING ->
#else
  if
  :: f_exp != FILLING && f_exp != CHECKED ->
#endif
     d_step {
#if defined(FAULT_NO_STANDIN)
       CasBody(t, LATEST, f_exp, TBL(tb), f_ok);
#elif defined(FAULT_BEGIN_BLIND)
       XchgBody(t, LATEST, FILLING, f_old); f_ok = true;
#else
       CasBody(t, LATEST, f_exp, FILLING, f_ok);
#endif
       printf("T%d BeginFill: lock cmpxchg g_pVolChange -> %d: %d (found %d)\n", t, mem[LATEST], f_ok, f_exp);
       fillBegun = fillBegun || f_ok;
       f_exp = 0; f_ok = 0; f_old = 0
     }
  :: else -> f_exp = 0
  fi
}

/* The outermost Init returns in EndFill's last step: the fills are over
 * (published) when no fill is open then. EndsHere: the step of the count's
 * decrement, when EndFill returns there. */
#ifdef FAULT_END_ANY_COUNT
inline EndsHere() { skip }
#else
inline EndsHere() {
  if :: f_old != 1 && openFills == 0 -> published = true :: else fi
}
#endif

/* EndFill() by thread t, ending the fill of table tb (tb only for the
 * history): the load of g_pLastBegun, then the count's lock xadd -1;
 * unless it was 1, done; else the load of g_pVolChange, then the loop:
 * the flag raised (plain) when the value found is g_fillingChecked, and a
 * compare-and-swap from the value found to the table, again with the value
 * it found when it fails. The fill has ended at the load (its last host
 * call has returned). Locals: f_exp, f_ok, f_old, f_last. */
inline EndFill(t, tb) {
#ifdef FAULT_END_ALWAYS_RAISES
  d_step { LoadBody(t, LASTBEGUN, f_last); StoreBody(t, FL(TableOf(f_last)), 1); printf("T%d EndFill: table %d flag = 1 (buffered)\n", t, TableOf(f_last)) };
#endif
#ifdef FAULT_END_LASTBEGUN_LATE
  d_step {
    XaddBody(t, FILLS, -1, f_old);
#ifdef FAULT_COUNT_MOD2
    mem[FILLS] = (mem[FILLS] + 2) % 2;
#endif
    printf("T%d EndFill(table %d): lock xadd g_fillsOpen -1, was %d\n", t, tb, f_old);
    ended[tb] = true; openFills--;
    EndsHere()
  };
  d_step { LoadBody(t, LASTBEGUN, f_last); printf("T%d EndFill: load g_pLastBegun %d\n", t, f_last) };
#else
  d_step { LoadBody(t, LASTBEGUN, f_last); printf("T%d EndFill(table %d): load g_pLastBegun %d\n", t, tb, f_last); ended[tb] = true };
  d_step {
    XaddBody(t, FILLS, -1, f_old);
#ifdef FAULT_COUNT_MOD2
    mem[FILLS] = (mem[FILLS] + 2) % 2;
#endif
    printf("T%d EndFill: lock xadd g_fillsOpen -1, was %d\n", t, f_old);
    openFills--;
    EndsHere()
  };
#endif
#ifdef FAULT_END_ANY_COUNT
  if
  :: true ->
#else
  if
  :: f_old == 1 ->
#endif
     d_step { LoadBody(t, LATEST, f_exp); printf("T%d EndFill: load g_pVolChange %d\n", t, f_exp) };
     do
     :: true ->
        if
        :: f_exp == CHECKED ->
#ifndef FAULT_ENDFILL_NO_RAISE
           d_step { StoreBody(t, FL(TableOf(f_last)), 1); printf("T%d EndFill: table %d flag = 1 (buffered)\n", t, TableOf(f_last)) };
#else
           skip;
#endif
        :: else
        fi;
        d_step {
          CasBody(t, LATEST, f_exp, f_last, f_ok);
          printf("T%d EndFill: lock cmpxchg g_pVolChange -> %d: %d (found %d)\n", t, f_last, f_ok, f_exp);
#ifdef FAULT_END_NO_RETRY
          published = published || openFills == 0
#else
          published = published || (f_ok && openFills == 0)
#endif
        };
#ifdef FAULT_END_NO_RETRY
        break
#else
        if
        :: f_ok -> break
        :: else
        fi
#endif
     od
  :: else
  fi;
  atomic { f_exp = 0; f_ok = 0; f_old = 0; f_last = 0 }
}

/* Init's *pElement = v, then VolChange::StoreLevel(0, v) on table tb, in
 * one step: the element's plain store sits in the fill's buffer until the
 * exchange empties it, and no thread but the host, at the end, reads the
 * element. */
inline StoreElementAndLevel(t, tb, v) {
  d_step {
    StoreBody(t, ELEM_A, v);
#ifdef FAULT_FILL_SKIP_ZERO
    if
    :: v != 0 -> XchgBody(t, LV(tb), v, f_old)
    :: else
    fi;
#elif defined(FAULT_FILL_PLAIN)
    StoreBody(t, LV(tb), v);
#else
    XchgBody(t, LV(tb), v, f_old);
#endif
    printf("T%d fill of table %d: array = %d (buffered), level = %d\n", t, tb, v, v);
    if :: tb == TRACKED -> stDone = true :: else fi;
    lastPlain = v;
    f_old = 0
  }
}

/* VolChange::MarkMuted(0) on table tb: Apply with the rule -|stored|. */
inline MarkMuted(t, tb) {
  d_step { LoadBody(t, LV(tb), f_st); printf("T%d MarkMuted: load table %d level %d\n", t, tb, f_st) };
#ifdef FAULT_MARK_LOADSTORE
  d_step { f_new = -Magnitude(f_st); StoreBody(t, LV(tb), f_new); if :: tb == TRACKED -> mkDone = true :: else fi; printf("T%d MarkMuted: level = %d (buffered)\n", t, f_new) };
#else
  do
  :: d_step {
       f_new = -Magnitude(f_st);
       CasBody(t, LV(tb), f_st, f_new, f_ok);
       printf("T%d MarkMuted: lock cmpxchg level -> %d: %d (level %d)\n", t, f_new, f_ok, mem[LV(tb)]);
       if :: f_ok && tb == TRACKED -> mkDone = true :: else fi
     };
     if :: f_ok -> break :: else fi
  od;
#endif
  atomic { f_st = 0; f_new = 0; f_ok = 0 }
}
