/*
 * Registers the methods of both test behaviours that the host can call by name.
 */
#include "tests/platform/host/test_behaviours.h"

HOST_METHODS(Recorder, HOST_METHOD(Recorder, Ping), HOST_METHOD(Recorder, PingInt),
             HOST_METHOD(Recorder, PingObject), HOST_METHOD(Recorder, Answer),
             HOST_METHOD(Recorder, TwoArgs))
HOST_METHODS(Echo, HOST_METHOD(Echo, Ping))
