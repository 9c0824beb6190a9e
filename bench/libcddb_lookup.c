/* bench/libcddb_lookup.c - libcddb's query and read of one disc, as a
 * whole process: the measure a command-line lookup is held to
 * (bench/cli_lookup_time.sh).
 *
 * Usage: libcddb_lookup HOST PORT LEADOUT OFFSET...   (frames, lead-in of
 * 150 included, as samples/discs/ gives them). Asks the server over HTTP, as
 * Brisko does, with libcddb's own cache off; prints the disc title; exits 0
 * when the entry was read. */
#include <cddb/cddb.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char* argv[]) {
  if (argc < 5) {
    fprintf(stderr, "usage: libcddb_lookup HOST PORT LEADOUT OFFSET...\n");
    return 2;
  }
  cddb_conn_t* conn = cddb_new();
  cddb_disc_t* disc = cddb_disc_new();
  if (conn == NULL || disc == NULL) return 1;
  cddb_set_server_name(conn, argv[1]);
  cddb_set_server_port(conn, atoi(argv[2]));
  cddb_http_enable(conn);
  cddb_set_http_path_query(conn, "/~cddb/cddb.cgi");
  cddb_cache_disable(conn);
  cddb_set_email_address(conn, "bench@localhost");
  for (int i = 4; i < argc; ++i) {
    cddb_track_t* track = cddb_track_new();
    cddb_track_set_frame_offset(track, atoi(argv[i]));
    cddb_disc_add_track(disc, track);
  }
  cddb_disc_set_length(disc, atoi(argv[3]) / 75);
  int status = 1;
  if (cddb_query(conn, disc) > 0 && cddb_read(conn, disc)) {
    printf("%s\n", cddb_disc_get_title(disc));
    status = 0;
  } else {
    fprintf(stderr, "libcddb_lookup: %s\n", cddb_error_str(cddb_errno(conn)));
  }
  cddb_disc_destroy(disc);
  cddb_destroy(conn);
  libcddb_shutdown();
  return status;
}
