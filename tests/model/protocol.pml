/* The plug-in's steps, one Promela step per instruction that touches
 * shared memory, under the memory of tso.pml. Channel 0 only. The FAULT_*
 * switches seed faults that the model must find. */

/* g_pVolChange's values. */
#define NULL 0
#define FILLING 1 /* g_filling: its flag raised for good */
#define CHECKED 2 /* g_fillingChecked: its flag lowered for good */
#define TABLE 3   /* the table Init made */

/* The level's rules as level/VolChange.cpp writes them (VolumeRule,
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

/* VolChange::Report on channel 0 by thread t: Apply's relaxed load and
 * compare-and-swap loop, then the flag's release store. k is the report's
 * place in Y (NY when it is not in Y); start: the load is its first
 * instruction (the host changed no state of its own before it). The
 * report takes effect at its successful compare-and-swap; a faulty one
 * that writes no level in memory there has no moment of effect, and the
 * oracle may place it anywhere after its start. Locals: r_st, r_new,
 * r_ok. */
inline Report(t, op, k, start) {
#ifdef FAULT_FLAG_FIRST
  d_step { if :: start -> StampStart(k) :: else fi; StoreBody(t, FLAG, 1); printf("T%d ", t); PrintOp(op); printf(": flag = 1 (buffered)\n") };
  d_step { LoadBody(t, LEVEL, r_st); printf("T%d ", t); PrintOp(op); printf(": load level %d\n", r_st) };
#else
  d_step { if :: start -> StampStart(k) :: else fi; LoadBody(t, LEVEL, r_st); printf("T%d ", t); PrintOp(op); printf(": load level %d\n", r_st) };
#endif
#if defined(FAULT_REPORT_PLAIN)
  d_step { ProductRule(op, r_st, r_new); StoreBody(t, LEVEL, r_new); printf("T%d ", t); PrintOp(op); printf(": level = %d (buffered)\n", r_new) };
#elif defined(FAULT_SKIP_NOCHANGE)
  d_step { ProductRule(op, r_st, r_new) };
  if
  :: r_new == r_st -> d_step { printf("T%d ", t); PrintOp(op); printf(": no change, no locked instruction\n") }
  :: else ->
     do
     :: d_step {
          ProductRule(op, r_st, r_new);
          CasBody(t, LEVEL, r_st, r_new, r_ok);
          if :: r_ok -> StampEffect(k) :: else fi;
          printf("T%d ", t); PrintOp(op); printf(": lock cmpxchg level -> %d: %d (level %d)\n", r_new, r_ok, mem[LEVEL])
        };
        if :: r_ok -> break :: else fi
     od
  fi;
#else
  do
  :: d_step {
       ProductRule(op, r_st, r_new);
       CasBody(t, LEVEL, r_st, r_new, r_ok);
       if :: r_ok -> StampEffect(k) :: else fi;
       printf("T%d ", t); PrintOp(op); printf(": lock cmpxchg level -> %d: %d (level %d)\n", r_new, r_ok, mem[LEVEL])
     };
     if :: r_ok -> break :: else fi
  od;
#endif
#ifndef FAULT_FLAG_FIRST
  atomic { StoreBody(t, FLAG, 1); printf("T%d ", t); PrintOp(op); printf(": flag = 1 (buffered)\n") };
#endif
  atomic { r_st = 0; r_new = 0; r_ok = 0 }
}

/* Check(array) by thread t, elem its array's element 0; answer gets the
 * result. Each step that ends the call also records, in the same step,
 * what the Check-during-fill promise needs (CheckEnds). Locals: c_seen,
 * c_flag, c_exp, c_ok, c_old, c_v, c_in, c_first, c_end. */
inline Check(t, elem, answer) {
  d_step {
    LoadBody(t, LATEST, c_seen); /* the acquire load of g_pVolChange */
    printf("T%d Check: load g_pVolChange %d\n", t, c_seen);
    c_in = fillBegun && !fillDone;
    /* The first Check after Init, with a Check during the fill before it. */
    c_first = fillDone && noted && !anyTrue;
    answer = false;
    if
    :: c_seen == NULL || c_seen == CHECKED -> CheckEnds(t, answer) /* CHECKED's flag: lowered */
    :: else
    fi
  };
  if
  :: c_seen == FILLING -> CopyLevels(t, elem, answer) /* FILLING's flag: raised */
  :: c_seen == TABLE ->
     d_step {
       LoadBody(t, FLAG, c_flag);
       printf("T%d Check: load flag %d\n", t, c_flag);
       if :: !c_flag -> CheckEnds(t, answer) :: else fi
     };
     if
     :: c_flag -> CopyLevels(t, elem, answer)
     :: else
     fi
  :: else
  fi;
  atomic { c_seen = 0; c_flag = 0; c_exp = 0; c_ok = 0; c_old = 0; c_v = 0; c_in = 0; c_first = 0; c_end = 0 }
}

/* The call returns answer. During the fill it must be false. The first
 * Check after Init, when a Check ran during the fill, must deliver, unless
 * another Check delivered while it ran. This Check ran during the fill
 * (from BeginFill to EndFill's publishing), or began in it and ended after
 * it. */
bool fillAnswersFalse, firstDelivers;
inline CheckEnds(t, answer) {
  printf("T%d Check answers %d\n", t, answer);
  fillAnswersFalse = fillDone || !answer;
  assert(fillAnswersFalse);
  firstDelivers = !c_first || answer || anyTrue;
  assert(firstDelivers);
  anyTrue = anyTrue || answer;
  noted = noted || (c_in && !fillDone);
  straddled = straddled || (c_in && fillDone);
  c_end = true
}

/* CopyLevels, with TableToCopy's compare-and-swap of g_pVolChange. */
inline CopyLevels(t, elem, answer) {
  if
  :: c_seen == FILLING ->
     d_step {
       c_exp = FILLING;
       CasBody(t, LATEST, c_exp, CHECKED, c_ok);
       printf("T%d Check: lock cmpxchg g_pVolChange FILLING -> CHECKED: %d (found %d)\n", t, c_ok, c_exp);
       if
       :: c_ok || c_exp == CHECKED -> CheckEnds(t, answer)
       :: else -> c_seen = c_exp /* the fill ended meanwhile: its table */
       fi
     }
  :: else
  fi;
  if
  :: !c_end ->
#if defined(FAULT_LOWER_AFTER_COPY)
     d_step { LoadBody(t, LEVEL, c_v); printf("T%d Check: load level %d\n", t, c_v) };
     d_step { StoreBody(t, elem, c_v); printf("T%d Check: array = %d (buffered)\n", t, c_v) };
     d_step { XchgBody(t, FLAG, 0, c_old); printf("T%d Check: xchg flag 0, was %d\n", t, c_old); answer = c_old; CheckEnds(t, answer) }
#else
#if defined(FAULT_FLAG_LOADSTORE)
     d_step { LoadBody(t, FLAG, c_old); printf("T%d Check: load flag %d\n", t, c_old); if :: !c_old -> CheckEnds(t, answer) :: else fi };
     if :: c_old -> d_step { StoreBody(t, FLAG, 0); printf("T%d Check: flag = 0 (buffered)\n", t) } :: else fi;
#else
     d_step { XchgBody(t, FLAG, 0, c_old); printf("T%d Check: xchg flag 0, was %d\n", t, c_old); if :: !c_old -> CheckEnds(t, answer) :: else fi };
#endif
     if
     :: c_old ->
        d_step { LoadBody(t, LEVEL, c_v); printf("T%d Check: load level %d\n", t, c_v) };
        d_step { StoreBody(t, elem, c_v); printf("T%d Check: array = %d (buffered)\n", t, c_v); answer = true; CheckEnds(t, answer) }
     :: else
     fi
#endif
  :: else
  fi
}

/* Init's BeginFill, for a first Init (g_pVolChange null, so its CAS loop
 * succeeds at once). AddInterface and SetChangeVolumeCallback follow with
 * no step of the plug-in's between: from here the host holds the table.
 * FAULT_NO_STANDIN: the table is published as it is filled, so a Check
 * during the fill copies it and lowers its flag. */
inline BeginFill(t) {
  d_step {
#ifdef FAULT_NO_STANDIN
    f_exp = NULL; CasBody(t, LATEST, f_exp, TABLE, f_ok);
#else
    f_exp = NULL; CasBody(t, LATEST, f_exp, FILLING, f_ok);
#endif
    assert(f_ok);
    printf("T%d BeginFill: lock cmpxchg g_pVolChange NULL -> %d\n", t, mem[LATEST]);
    fillBegun = true;
    callbackSet = true;
    f_exp = 0; f_ok = 0
  }
}

/* EndFill(table, ticket); Init returns. One Init, so its ticket is always
 * the last: the load of g_pVolChange, then, unless it found the stand-in
 * g_filling, the flag raised (plain), then the compare-and-swap from what was
 * found to the table, again from the load's value when it fails. */
inline EndFill(t) {
  Load(t, LATEST, f_exp);
  printf("T%d EndFill: load g_pVolChange: %d\n", t, f_exp);
  do
  :: true ->
     if
     :: f_exp != FILLING ->
#ifndef FAULT_ENDFILL_NO_RAISE
        d_step { StoreBody(t, FLAG, 1); printf("T%d EndFill: flag = 1 (buffered)\n", t) };
#else
        skip;
#endif
     :: else
     fi;
     d_step {
       CasBody(t, LATEST, f_exp, TABLE, f_ok);
       printf("T%d EndFill: lock cmpxchg g_pVolChange -> TABLE: %d (found %d)\n", t, f_ok, f_exp);
       /* Done: published, or (FAULT_NO_STANDIN) published already. */
       fillDone = f_ok || f_exp == TABLE
     };
     if
     :: fillDone -> break
     :: else
     fi
  od;
  atomic { f_exp = 0; f_ok = 0 }
}

/* Init's *pElement = v, then VolChange::StoreLevel(0, v), in one step: the
 * element's plain store sits in the fill's buffer until the exchange
 * empties it, and no thread but the host, at the end, reads the element. */
inline StoreElementAndLevel(t, v) {
  d_step {
    StoreBody(t, ELEM_A, v);
#ifdef FAULT_FILL_SKIP_ZERO
    if
    :: v != 0 -> XchgBody(t, LEVEL, v, f_old)
    :: else
    fi;
#elif defined(FAULT_FILL_PLAIN)
    StoreBody(t, LEVEL, v);
#else
    XchgBody(t, LEVEL, v, f_old);
#endif
    printf("T%d fill: array = %d (buffered), level = %d\n", t, v, v);
    stDone = true;
    f_old = 0
  }
}

/* VolChange::MarkMuted(0): Apply with the rule -|stored|. */
inline MarkMuted(t) {
  d_step { LoadBody(t, LEVEL, f_st); printf("T%d MarkMuted: load level %d\n", t, f_st) };
#ifdef FAULT_MARK_LOADSTORE
  d_step { f_new = -Magnitude(f_st); StoreBody(t, LEVEL, f_new); mkDone = true; printf("T%d MarkMuted: level = %d (buffered)\n", t, f_new) };
#else
  do
  :: d_step {
       f_new = -Magnitude(f_st);
       CasBody(t, LEVEL, f_st, f_new, f_ok);
       printf("T%d MarkMuted: lock cmpxchg level -> %d: %d (level %d)\n", t, f_new, f_ok, mem[LEVEL]);
       if :: f_ok -> mkDone = true :: else fi
     };
     if :: f_ok -> break :: else fi
  od;
#endif
  atomic { f_st = 0; f_new = 0; f_ok = 0 }
}
