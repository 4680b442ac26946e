#pragma once
// The thread tags that every function at the host boundary carries, and the
// plug-in's functions that those call:
//
//   [any-thread]     any host thread, also at the same time as any other
//                    call, but for what is said beside the function.
//   [init-thread]    only from inside Init, on the thread that called it.
//   [caller-thread]  on the thread of the plug-in's call that was lent the
//                    object, during that call.
//
// Nothing here is code: the header is included where the tags are used, so
// that a reader finds this list from any of them.
