/* The driver of the round trip: "plug-in-roundtrip-driver" (run mode,
 * rounds, log file) makes a 4000 x 3000 RGB image, then calls the filter
 * plug-in with "fill 255-i" and the float-copy plug-in in turn, the order
 * swapped every round, and appends "wall NAME MS STATUS" per call to the
 * log file. */
#include <libgimp/gimp.h>
#include <stdio.h>
#include <stdlib.h>

static void query(void);
static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals);

const GimpPlugInInfo PLUG_IN_INFO = {NULL, NULL, query, run};

/* Expands to the program's main, which hands PLUG_IN_INFO to libgimp; libgimp then calls query to
   register the procedure or run to execute it. */
MAIN()

enum { Width = 4000, Height = 3000 };

static void query(void) {
  static const GimpParamDef args[] = {
      {GIMP_PDB_INT32, "run-mode", "Run mode"},
      {GIMP_PDB_INT32, "rounds", "Rounds"},
      {GIMP_PDB_STRING, "log", "Log file"},
  };
  /* The empty image-types string lets the procedure run with no image open, which it needs because
     run makes its own. The order of args fixes the indexes used in run: param[1] is the rounds,
     param[2] the log file. */
  gimp_install_procedure("plug-in-roundtrip-driver", "Round-trip driver", "Round-trip driver", "bench", "bench",
                         "2026", NULL, "", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, NULL);
}

/* A layer with a pattern of every byte value. */
static gint32 make_layer(gint32 image) {
  const gint32 layer = gimp_layer_new(image, "Background", Width, Height, GIMP_RGB_IMAGE, 100, GIMP_LAYER_MODE_NORMAL);
  gimp_image_insert_layer(image, layer, -1, 0);
  GeglBuffer *buffer = gimp_drawable_get_buffer(layer);
  guchar *row = malloc((size_t)Width * 3);
  for (int y = 0; y < Height; ++y) {
    /* Since 7 is odd, any 256 neighbouring pixels of a row take all 256 byte values in each
       channel. For example x = 1, y = 2, c = 1 gives 7 + 26 + 29 = 62. */
    for (int x = 0; x < Width; ++x)
      for (int c = 0; c < 3; ++c) row[(size_t)x * 3 + c] = (guchar)((x * 7 + y * 13 + c * 29) & 255);
    GeglRectangle rect = {0, y, Width, 1};
    gegl_buffer_set(buffer, &rect, 0, babl_format("R'G'B' u8"), row, GEGL_AUTO_ROWSTRIDE);
  }
  free(row);
  /* Dropping the last reference syncs the written rows back to GIMP's copy of the layer, so this
     must come before another plug-in reads it. */
  g_object_unref(buffer);
  return layer;
}

/* The first letter of the name picks the plug-in, and the whole name goes into the log, where
   roundtrip.cpp looks samples up by "vamo_qt" and "float_copy". */
static void call(FILE *log, const char *name, gint32 image, gint32 layer) {
  gint nret = 0;
  const gint64 start = g_get_monotonic_time();
  GimpParam *ret;
  if (name[0] == 'v')
    ret = gimp_run_procedure("plug-in-vamo-qt", &nret, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE, GIMP_PDB_IMAGE, image,
                             GIMP_PDB_DRAWABLE, layer, GIMP_PDB_INT32, 1, GIMP_PDB_INT32, 0, GIMP_PDB_STRING,
                             "fill 255-i", GIMP_PDB_END);
  else
    ret = gimp_run_procedure("plug-in-float-copy", &nret, GIMP_PDB_INT32, GIMP_RUN_NONINTERACTIVE, GIMP_PDB_IMAGE,
                             image, GIMP_PDB_DRAWABLE, layer, GIMP_PDB_END);
  /* The monotonic clock counts microseconds, so 1500 becomes 1.5 ms. */
  const double ms = (double)(g_get_monotonic_time() - start) / 1000.0;
  /* The status is -1 when the call returned no values at all, which the reader of the log counts
     as a failure like any status other than success. */
  fprintf(log, "wall %s %.3f %d\n", name, ms, nret > 0 ? (int)ret[0].data.d_status : -1);
  fflush(log);
  gimp_destroy_params(ret, nret);
}

static void run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                GimpParam **return_vals) {
  static GimpParam values[1];
  GimpPDBStatusType status = GIMP_PDB_CALLING_ERROR;
  (void)name;
  *nreturn_vals = 1;
  *return_vals = values;
  /* Append mode keeps lines already in the log. With fewer than three parameters or a log that
     can't be opened, no image is made and the calling error is returned. */
  FILE *log = nparams >= 3 ? fopen(param[2].data.d_string, "a") : NULL;
  if (log) {
    gegl_init(NULL, NULL);
    const gint32 image = gimp_image_new(Width, Height, GIMP_RGB);
    const gint32 layer = make_layer(image);
    for (int r = 0; r < param[1].data.d_int32; ++r) {
      /* Round 0 runs vamo_qt then float_copy, round 1 the reverse, so neither is always first. The
         layer is shared by all rounds, so each call works on what the call before left. */
      call(log, r % 2 ? "float_copy" : "vamo_qt", image, layer);
      call(log, r % 2 ? "vamo_qt" : "float_copy", image, layer);
    }
    gimp_image_delete(image);
    fclose(log);
    status = GIMP_PDB_SUCCESS;
  }
  values[0].type = GIMP_PDB_STATUS;
  values[0].data.d_status = status;
}
