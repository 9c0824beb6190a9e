//===- app/main.cpp - Brisko's entry point -------------------------------===//
#include "app/brisko_app.h"

int main(int argc, char* argv[]) { return AfxWinMain(theApp, argc, argv); }
