/* What a run did, kept for the oracle (ghost state: the product has none of
 * it). Two sequences of events, X and Y, each in its thread's own order:
 *   with fills, X is the events on channel 0 of the fill whose table Check
 *   must read at the end (TRACKED, the one that began last) and Y the
 *   reports on that table by the host thread that reports;
 *   without one, X and Y are two reporters' reports.
 * Beside them, which X event must come before or after which Y event, as
 * the run showed it in real time or through the host's own memory. */

#define NX 5
#define NY 2

/* Events. A report is its rule and argument. */
#define E_NOP 0
#define E_VOL0 1
#define E_VOL1 2
#define E_VOL2 3
#define E_MUTE0 4
#define E_MUTE1 5
#define E_SUB0 6
#define E_SUB1 7
#define E_SET 8  /* the fill's level: the host's GetVolume answer */
#define E_MARK 9 /* the fill's mute: the host answered a mute question true */

/* The fill's events, in its order. */
#define X_AV 0  /* the host answers GetVolume */
#define X_ST 1  /* the level takes that answer (E_SET) */
#define X_AQ1 2 /* the host answers IsMute */
#define X_AQ2 3 /* the host answers IsSubMute (E_NOP when not asked) */
#define X_MK 4  /* the level is muted (E_MARK when an answer was true) */

byte xEv[NX];
byte nX;
byte yEv[NY];
byte nY;
byte xBeforeY[NX]; /* bit k: X event i comes before Y event k */
byte yBeforeX[NX]; /* bit k: Y event k comes before X event i */
bool glued[NX];    /* no Y event between X events i-1 and i */
short fillV;       /* the host's GetVolume answer */
bool fillMuted;    /* the host answered IsMute or IsSubMute true */

/* The tracked fill's progress, in real time. */
bool avDone, stDone, aq1Done, aq2Done, aq2Absent, mkDone;
/* The fills' progress. */
bool fillBegun;      /* a stand-in (or, with a fault, a table) is in g_pVolChange */
bool published;      /* the outermost Init has returned (on two threads: no fill open at some EndFill's end) */
byte openFills;      /* fills begun and not ended */
bool ended[NTABLE];  /* table i's fill has ended */
bool callbackSet;    /* the host holds a callback */
byte hostCb;         /* the table whose callback the host holds: the last handed over */
short lastPlain;     /* what the fills last wrote into the array */
/* What the Check-during-fill promises are about. */
bool noted;     /* some Check ran from start to end while a fill was under way */
bool straddled; /* some Check began during the fills and ended after */
bool reported;  /* some report came on the tracked table */
bool anyTrue;   /* some Check answered true */

/* Y report k starts (its first instruction): an answer already given comes
 * before it. */
inline StampStart(k) {
  if
  :: k < NY ->
     reported = true;
     if :: avDone -> xBeforeY[X_AV] = xBeforeY[X_AV] | (1 << k) :: else fi;
     if :: aq1Done -> xBeforeY[X_AQ1] = xBeforeY[X_AQ1] | (1 << k) :: else fi;
     if :: aq2Done -> xBeforeY[X_AQ2] = xBeforeY[X_AQ2] | (1 << k) :: else fi
  :: else
  fi
}

/* Y report k takes effect (its level is in memory): it comes before an
 * answer not yet given; and it bounds the windows, in which the fill's
 * store and mark act later than the answers they carry. */
inline StampEffect(k) {
  if
  :: k < NY ->
     if :: !avDone -> yBeforeX[X_AV] = yBeforeX[X_AV] | (1 << k) :: else fi;
     if :: !aq1Done -> yBeforeX[X_AQ1] = yBeforeX[X_AQ1] | (1 << k) :: else fi;
     if :: !aq2Done && !aq2Absent -> yBeforeX[X_AQ2] = yBeforeX[X_AQ2] | (1 << k) :: else fi;
     if :: stDone -> xBeforeY[X_ST] = xBeforeY[X_ST] | (1 << k) :: else fi;
     if :: mkDone -> xBeforeY[X_MK] = xBeforeY[X_MK] | (1 << k) :: else fi
  :: else
  fi
}
