/* Reads every byte of every file named in a list and throws the bytes away: the floor for any
 * tool that has to look at the whole content of the candidate files.
 *
 * Usage: readall [-j THREADS] LISTFILE
 *   LISTFILE holds paths separated by NUL bytes (as `find -print0` writes them).
 * Prints "files N bytes N failed N" on stdout.
 *
 * Build: cc -O2 -pthread -o readall readall.c
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* One 1 MiB read buffer per thread; MAX_THREADS bounds -j and the size of the thread id array. */
enum { BUFFER_SIZE = 1 << 20, MAX_THREADS = 64 };

/* State shared by the reader threads: the paths point into the list buffer, nextPath hands out the
   next index and the atomics gather the totals. */
static char **paths;
static size_t pathCount;
static atomic_size_t nextPath;
static atomic_ullong totalBytes;
static atomic_size_t failedFiles;

/* Reads a whole file into a heap buffer the caller frees; NULL on any open, stat, allocation or
   read failure. At return len is always below cap, because a full buffer is grown before the next
   read and the loop only ends on a read of 0 bytes. That leaves room for the terminating NUL main
   writes. An empty file gives length 0 in a 1-byte buffer. */
static char *readWholeFile(const char *name, size_t *length)
{
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NULL;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return NULL;
    }
    size_t cap = (size_t)st.st_size + 1, len = 0;
    char *data = malloc(cap);
    if (!data) {
        close(fd);
        return NULL;
    }
    for (;;) {
        if (len == cap) {
            /* Doubles when the file turns out longer than fstat said, e.g. cap 101 becomes 202. */
            char *bigger = realloc(data, cap * 2);
            if (!bigger) {
                free(data);
                close(fd);
                return NULL;
            }
            data = bigger;
            cap *= 2;
        }
        ssize_t n = read(fd, data + len, cap - len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            free(data);
            close(fd);
            return NULL;
        }
        if (n == 0)
            break;
        len += (size_t)n;
    }
    close(fd);
    *length = len;
    return data;
}

/* Each thread claims indices with an atomic fetch-add, so each path is read by exactly one thread.
   Bytes are summed locally and added to the total once at the end. A thread whose buffer cannot be
   allocated returns at once and leaves the paths to the others. */
static void *reader(void *unused)
{
    (void)unused;
    char *buffer = malloc(BUFFER_SIZE);
    if (!buffer)
        return NULL;
    unsigned long long bytes = 0;
    for (;;) {
        size_t i = atomic_fetch_add(&nextPath, 1);
        if (i >= pathCount)
            break;
        /* With O_NOFOLLOW a path whose last component is a symbolic link fails to open and counts
           as failed. */
        int fd = open(paths[i], O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            atomic_fetch_add(&failedFiles, 1);
            continue;
        }
        /* Asks for sequential read-ahead; the result is not checked. */
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        for (;;) {
            ssize_t n = read(fd, buffer, BUFFER_SIZE);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                /* A read error counts the file as failed, but the bytes read before it stay
                   counted. */
                atomic_fetch_add(&failedFiles, 1);
                break;
            }
            if (n == 0)
                break;
            bytes += (unsigned long long)n;
        }
        close(fd);
    }
    atomic_fetch_add(&totalBytes, bytes);
    free(buffer);
    return NULL;
}

int main(int argc, char **argv)
{
    int threads = 1;
    int opt;
    while ((opt = getopt(argc, argv, "j:")) != -1) {
        if (opt == 'j') {
            /* atoi gives 0 for a non-number, which the range check below rejects. */
            threads = atoi(optarg);
        } else {
            fprintf(stderr, "usage: readall [-j THREADS] LISTFILE\n");
            return 2;
        }
    }
    /* Exactly one operand, the list file, must remain after the options. */
    if (optind + 1 != argc || threads < 1 || threads > MAX_THREADS) {
        fprintf(stderr, "usage: readall [-j THREADS] LISTFILE  (1 <= THREADS <= %d)\n",
                MAX_THREADS);
        return 2;
    }

    size_t listLength = 0;
    char *list = readWholeFile(argv[optind], &listLength);
    if (!list) {
        fprintf(stderr, "readall: cannot read %s: %s\n", argv[optind], strerror(errno));
        return 1;
    }
    /* The write is in bounds because readWholeFile's buffer is always longer than its data. */
    list[listLength] = '\0'; /* a list without a final NUL still ends its last path */
    /* Each NUL ends one path and an unterminated last path adds one: "a\0b" and "a\0b\0" both give
       2. Consecutive NULs count an empty path, which then fails to open. */
    for (size_t i = 0; i < listLength; ++i)
        if (list[i] == '\0')
            ++pathCount;
    if (listLength > 0 && list[listLength - 1] != '\0')
        ++pathCount;
    /* At least one slot, so malloc is never asked for 0 bytes. */
    paths = malloc((pathCount ? pathCount : 1) * sizeof *paths);
    if (!paths) {
        fprintf(stderr, "readall: out of memory\n");
        return 1;
    }
    size_t k = 0;
    /* Each step moves past the path and its NUL; k < pathCount keeps the writes inside paths. */
    for (size_t start = 0; start < listLength && k < pathCount;) {
        paths[k++] = list + start;
        start += strlen(list + start) + 1;
    }

    pthread_t ids[MAX_THREADS];
    for (int t = 0; t < threads; ++t) {
        /* On failure the process returns without joining the threads already started. */
        if (pthread_create(&ids[t], NULL, reader, NULL) != 0) {
            fprintf(stderr, "readall: cannot start a thread\n");
            return 1;
        }
    }
    for (int t = 0; t < threads; ++t)
        pthread_join(ids[t], NULL);

    /* The file count is the number of listed paths, failed ones included. */
    printf("files %zu bytes %llu failed %zu\n", pathCount, (unsigned long long)totalBytes,
           (size_t)failedFiles);
    free(paths);
    free(list);
    return failedFiles ? 1 : 0;
}
