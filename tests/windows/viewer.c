/* viewer FILE READY RELEASE: holds FILE open as a viewer of the report would, the way
   fopen(FILE, "r") opens it (shared for reading and writing), until told to let go: it creates
   READY once FILE is open, waits until RELEASE exists and closes FILE. The Windows rows of the
   end-to-end test run it under wine beside Tarnwick.exe; their runner ends it should RELEASE
   never come. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  FILE* file = fopen(argv[1], "r");
  if (file == NULL) return 1;
  FILE* ready = fopen(argv[2], "w");
  if (ready != NULL) fclose(ready);
  while (GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  fclose(file);
  return 0;
}
