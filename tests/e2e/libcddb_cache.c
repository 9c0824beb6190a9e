/* libcddb_cache.c - libcddb's own cache, as a player or ripper using it has it.
 *
 *   libcddb_cache fetch DIR HOST PORT CATEGORY DISCID
 *       reads the entry from the CDDB server at HOST:PORT over HTTP, as
 *       libcddb does with its cache on: it keeps the entry in
 *       DIR/CATEGORY/DISCID, the file libcddb itself writes.
 *   libcddb_cache read DIR CATEGORY DISCID
 *       reads the entry from DIR alone (libcddb's cache-only mode) and
 *       prints what libcddb made of it, one field a line:
 *       "title=", "artist=", "year=", "genre=", "ext=", then "track N=TITLE"
 *       and "track N ext=NOTES" for each track.
 *
 * Exit status 0, or 1 with libcddb's error on standard error. */
#include <cddb/cddb.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *text(const char *value) { return value != NULL ? value : ""; }

static void print_disc(cddb_disc_t *disc) {
  printf("title=%s\n", text(cddb_disc_get_title(disc)));
  printf("artist=%s\n", text(cddb_disc_get_artist(disc)));
  printf("year=%u\n", cddb_disc_get_year(disc));
  printf("genre=%s\n", text(cddb_disc_get_genre(disc)));
  printf("ext=%s\n", text(cddb_disc_get_ext_data(disc)));
  int number = 1;
  for (cddb_track_t *track = cddb_disc_get_track_first(disc); track != NULL;
       track = cddb_disc_get_track_next(disc), ++number) {
    printf("track %d=%s\n", number, text(cddb_track_get_title(track)));
    printf("track %d ext=%s\n", number, text(cddb_track_get_ext_data(track)));
  }
}

int main(int argc, char **argv) {
  const int fetch = argc == 7 && strcmp(argv[1], "fetch") == 0;
  const int read = argc == 5 && strcmp(argv[1], "read") == 0;
  if (!fetch && !read) {
    fprintf(stderr, "usage: libcddb_cache fetch DIR HOST PORT CATEGORY DISCID\n"
                    "       libcddb_cache read DIR CATEGORY DISCID\n");
    return 2;
  }
  libcddb_init();
  cddb_conn_t *conn = cddb_new();
  cddb_disc_t *disc = cddb_disc_new();
  if (conn == NULL || disc == NULL) return 1;
  cddb_cache_set_dir(conn, argv[2]);
  const char *category = argv[fetch ? 5 : 3];
  const char *id = argv[fetch ? 6 : 4];
  if (fetch) {
    cddb_cache_enable(conn);
    cddb_http_enable(conn);
    cddb_set_server_name(conn, argv[3]);
    cddb_set_server_port(conn, atoi(argv[4]));
    cddb_set_http_path_query(conn, "/~cddb/cddb.cgi");
    cddb_set_email_address(conn, "tests@brisko.invalid");
  } else {
    cddb_cache_only(conn);
  }
  cddb_disc_set_category_str(disc, category);
  cddb_disc_set_discid(disc, (unsigned int)strtoul(id, NULL, 16));
  int status = 0;
  if (cddb_read(conn, disc) != 1) {
    fprintf(stderr, "libcddb_cache: %s\n", cddb_error_str(cddb_errno(conn)));
    status = 1;
  } else if (read) {
    print_disc(disc);
  }
  cddb_disc_destroy(disc);
  cddb_destroy(conn);
  libcddb_shutdown();
  return status;
}
